/*
 * Chooses the colour depth for a terminal and writes the SGR parameters that select a colour in
 * it. Colours arrive as ANSI indexes; for the two extended depths they are turned into PC order
 * and looked up in strings built once from the PC's shades. The default colour and the
 * sixteen-colour depth need no table.
 */
#include "platform/terminal/colour_depth.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// The shades of a colour adapter's sixteen colours, in PC order.
constexpr std::array<std::uint32_t, 16> PcShades = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The levels of the 256-colour palette's 6x6x6 cube, and its grey ramp 232-255: 8 + 10 n.
constexpr std::array<int, 6> CubeLevels = {0, 95, 135, 175, 215, 255};

int Red(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 16) & 0xFF);
}
int Green(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 8) & 0xFF);
}
int Blue(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

// The squared distance is enough, as it is only compared. Its largest value, black against white,
// is 3 * 255 * 255 = 195075, which fits an int.
int Distance(std::uint32_t a, std::uint32_t b) {
  const int red = Red(a) - Red(b), green = Green(a) - Green(b), blue = Blue(a) - Blue(b);
  return red * red + green * green + blue * blue;
}

// Needs an index from 16 to 255. Below 232 the position in the cube is a base-6 number with red as
// its highest digit: 130 is position 114, digits 3, 1, 0, so the shade is 175, 95, 0.
std::uint32_t PaletteShade(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
  }
  const int cube = index - 16;
  const auto level = [](int n) {
    return static_cast<std::uint32_t>(CubeLevels[static_cast<std::size_t>(n)]);
  };
  return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

bool Contains(const char* text, std::string_view part) {
  return text != nullptr && std::string_view(text).find(part) != std::string_view::npos;
}

bool Equals(const char* text, std::string_view value) {
  return text != nullptr && std::string_view(text) == value;
}

// The parameters for each PC colour in the two extended depths, worked out once.
struct ColourCodes {
  // Indexed by PC colour and stored without the leading 38; or 48;, so one string serves
  // foreground and background. Brown, 0xAA5500, is 5;130 in palette and 2;170;85;0 in direct.
  std::array<std::string, 16> palette, direct;
  ColourCodes() {
    for (int pc = 0; pc < 16; ++pc) {
      const std::uint32_t shade = PcShades[static_cast<std::size_t>(pc)];
      const int index = NearestPaletteIndex(shade);
      palette[static_cast<std::size_t>(pc)] = "5;" + std::to_string(index);
      // Black and white are in the palette as they are, and shorter that way.
      direct[static_cast<std::size_t>(pc)] = PaletteShade(index) == shade
                                                 ? palette[static_cast<std::size_t>(pc)]
                                                 : "2;" + std::to_string(Red(shade)) + ';' +
                                                       std::to_string(Green(shade)) + ';' +
                                                       std::to_string(Blue(shade));
    }
  }
};

// As a local static the table is built at the first extended colour, so a run that stays with
// sixteen colours does not build it.
const ColourCodes& Codes() {
  static const ColourCodes codes;
  return codes;
}

}  // namespace

ColourDepth ChooseColourDepth(const char* colorterm, const char* term, SgrColourReport report,
                              bool linuxConsole) {
  // Tested first, so that COLORTERM=truecolor cannot raise the depth on a Linux console.
  if (linuxConsole) return ColourDepth::Sixteen;
  if (Equals(colorterm, "truecolor") || Equals(colorterm, "24bit") || Contains(term, "-direct") ||
      report == SgrColourReport::Direct) {
    return ColourDepth::Direct;
  }
  // Reached only without a sign of direct colour, so a 256color TERM with a Direct report still
  // gives Direct.
  if (report == SgrColourReport::Palette || Contains(term, "256color")) {
    return ColourDepth::Palette256;
  }
  return ColourDepth::Sixteen;
}

int PcColourOfAnsi(int ansi) {
  // Bits 8 and 2 stay while 1 and 4 trade places: ANSI 3 becomes 4 + 2 = 6, the PC's brown.
  return (ansi & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

std::uint32_t PcShade(int pcColour) {
  return PcShades[static_cast<std::size_t>(pcColour & 15)];
}

int NearestPaletteIndex(std::uint32_t rgb) {
  int best = 16;
  for (int index = 16; index < 256; ++index) {
    // The strict comparison keeps the lower index on a tie.
    if (Distance(PaletteShade(index), rgb) < Distance(PaletteShade(best), rgb)) best = index;
  }
  return best;
}

void AppendColourParameters(std::string& out, ColourDepth depth, int ansiColour, bool background) {
  if (ansiColour < 0) {
    out += background ? "49" : "39";
    return;
  }
  if (depth == ColourDepth::Sixteen) {
    // The bright bases already allow for indexes starting at 8: 82 + 8 = 90 and 92 + 8 = 100.
    const int base = background ? (ansiColour < 8 ? 40 : 92) : (ansiColour < 8 ? 30 : 82);
    out += std::to_string(base + ansiColour);
    return;
  }
  // The tables are in PC order: ANSI 3 is looked up as 6, giving 38;5;130 as a palette foreground.
  const auto pc = static_cast<std::size_t>(PcColourOfAnsi(ansiColour & 15));
  out += background ? "48;" : "38;";
  out += depth == ColourDepth::Direct ? Codes().direct[pc] : Codes().palette[pc];
}

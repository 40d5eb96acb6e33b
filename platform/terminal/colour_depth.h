// How the sixteen PC colours reach the terminal. The PC shows them in fixed shades (light grey
// #AAAAAA, brown #AA5500, white #FFFFFF, ...); a terminal's sixteen ANSI colours are whatever its
// theme makes them (xterm's light grey is #E5E5E5, nearly white), so where the terminal can show
// a colour of its own choosing the PC's shade is sent instead:
//   Direct     SGR 38;2;r;g;b and 48;2;r;g;b, the shade itself;
//   Palette256 SGR 38;5;n and 48;5;n, the nearest of the 256-colour palette's fixed part (16-255:
//              the 6x6x6 cube and the grey ramp, which terminals leave alone; 0-15 are themed);
//   Sixteen    SGR 30-37, 90-97, 40-47, 100-107, the terminal's own colours.
#pragma once

#include <cstdint>
#include <string>

enum class ColourDepth : std::uint8_t { Sixteen, Palette256, Direct };

// What the terminal made of a direct colour it was sent, as its rendition report (DECRQSS) says.
enum class SgrColourReport : std::uint8_t {
  NotAnswered,  // no report: nothing learnt
  Direct,       // the colour kept (38;2 or 38:2)
  Palette,      // turned into a palette index (38;5 or 38:5)
  Dropped,      // a report without the colour
};

// What the terminal is found to show: direct colour where COLORTERM says so (truecolor, 24bit),
// TERM names a direct-colour type (xterm-direct) or the terminal kept a direct colour it was
// sent; else the 256-colour palette where the terminal turned that colour into a palette index
// or TERM names a 256-colour type; else sixteen colours. The Linux console's own sixteen colours
// are the PC's already.
ColourDepth ChooseColourDepth(const char* colorterm, const char* term, SgrColourReport report,
                              bool linuxConsole);

// The PC colour (0-15) of an ANSI colour index (0-15): the red and blue bits swapped back.
int PcColourOfAnsi(int ansi);
// The shade a PC shows for its colour (0-15), as 0xRRGGBB.
std::uint32_t PcShade(int pcColour);
// The index (16-255) of the 256-colour palette's fixed part nearest to a shade.
int NearestPaletteIndex(std::uint32_t rgb);

// Appends the SGR parameters that select an ANSI colour index (0-15) as the foreground or the
// background, in the given depth; -1 selects the terminal's default colour.
void AppendColourParameters(std::string& out, ColourDepth depth, int ansiColour, bool background);

// Arbitrary screens, frame after frame, through the presenter into a terminal emulator
// (libvterm): aborts when a cell the terminal shows differs from the cell of video memory (its
// glyph, colours and renditions, the mouse pointer included), or when a frame holds a control
// byte outside an escape sequence other than a cursor move.
//
// Input layout: records of [flags][edits][edit...], an edit being [position high][position low]
// [code][attribute]. Flags: bit 0 monochrome, bit 1 bright backgrounds, bits 2-3 the page's rows
// (25, 43, 50), bit 4 a forced full repaint, bit 5 the pointer shown (at the first edit's cell),
// bit 6 8-bit output, bit 7 erase in the terminal's default colours. Bit 7 of the first record's
// edit count: the terminal repeats characters (REP).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/cp437.h"
#include "platform/terminal/glyph_fallback.h"
#include "platform/terminal/presenter.h"
#include "support/emulated_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

int Index(const VTermColor& colour) {
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

// Control bytes outside CSI and the character set choice ESC ( B / ESC ( 0 must not occur, but for
// the backspace, CR and LF that move the cursor where they are shorter (the screen read back
// shows any that a cell's byte became); in 8-bit output neither may a byte a terminal could take
// as a C1 control. A repeat (CSI b) goes only to a terminal that repeats.
void CheckBytes(const std::string& bytes, bool eightBit, bool repeats) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) ++i;
      Check(repeats || i >= bytes.size() || bytes[i] != 'b');
    } else if (c == 0x1b && i + 2 < bytes.size() && bytes[i + 1] == '(') {
      Check(bytes[i + 2] == 'B' || bytes[i + 2] == '0');
      i += 2;
    } else {
      Check((c >= 0x20 && c != 0x7f) || c == '\b' || c == '\r' || c == '\n');
      if (eightBit) Check(c < 0x80 || c >= 0xA0);
    }
  }
}

void CheckScreen(const EmulatedTerminal& terminal, const VideoMemory& video,
                 const PointerView& pointer, bool eightBit) {
  for (int row = 0; row < video.rows; ++row) {
    for (int column = 0; column < VideoMemory::Columns; ++column) {
      std::uint8_t attribute = video.Attr(column, row);
      if (pointer.visible && pointer.row == row && pointer.column == column) attribute ^= 0x77;
      const Presenter::ShownCell wanted =
          Presenter::Appearance(video.Char(column, row), attribute, video);
      const VTermScreenCell cell = terminal.Cell(row, column);
      const char32_t glyph = terminal.Glyph(row, column);
      if (!eightBit) {
        Check(glyph == Cp437ToUnicode(wanted.code));
      } else if (const FallbackGlyph fallback = FallbackFor(wanted.code); !fallback.lineDrawing) {
        const auto byte = static_cast<unsigned char>(fallback.byte);
        Check(glyph == (byte >= 0x80 ? U'?' : byte == 0 ? U' ' : static_cast<char32_t>(byte)));
      }
      // A blank shows no foreground: only its background counts.
      if (glyph != U' ' && !cell.attrs.reverse) Check(Index(cell.fg) == wanted.style.foreground);
      if (!cell.attrs.reverse) Check(Index(cell.bg) == wanted.style.background);
      Check((cell.attrs.reverse != 0) == wanted.style.reverse);
      Check((cell.attrs.blink != 0) == wanted.style.blink);
      if (glyph != U' ') {
        Check((cell.attrs.bold != 0) == wanted.style.bold);
        Check((cell.attrs.underline != 0) == wanted.style.underline);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool eightBit = (data[0] & 0x40) != 0;  // the terminal's kind stays for the whole run
  Presenter presenter;
  presenter.SetEightBitOutput(eightBit);
  presenter.SetEraseInPenColours((data[0] & 0x80) == 0);
  const bool repeats = size >= 2 && (data[1] & 0x80) != 0;
  presenter.SetRepeats(repeats);
  EmulatedTerminal terminal(VideoMemory::MaxRows, VideoMemory::Columns, !eightBit);
  VideoMemory video;
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::uint8_t flags = data[at];
    const std::size_t edits = data[at + 1] % 64;
    at += 2;
    video.mode = (flags & 1) ? 7 : 3;
    video.brightBackgrounds = (flags & 2) != 0;
    static constexpr std::uint8_t Rows[] = {25, 43, 50, 25};
    video.rows = Rows[(flags >> 2) & 3];
    if (flags & 0x10) presenter.ForceFullRepaint();
    PointerView pointer;
    for (std::size_t e = 0; e < edits && at + 4 <= size; ++e, at += 4) {
      const std::size_t cell = (std::size_t{data[at]} << 8 | data[at + 1]) %
                               (VideoMemory::Columns * VideoMemory::MaxRows);
      video.bytes[cell * 2] = data[at + 2];
      video.bytes[cell * 2 + 1] = data[at + 3];
      if (e == 0 && (flags & 0x20)) {
        pointer.visible = true;
        pointer.column = static_cast<int>(cell % VideoMemory::Columns);
        pointer.row = static_cast<int>(cell / VideoMemory::Columns) % video.rows;
      }
    }
    std::string bytes = presenter.Render(video, pointer);
    CheckBytes(bytes, eightBit, repeats);
    // libvterm shows no Latin-1: such a byte (never a C1 control, as checked) reaches it as "?".
    if (eightBit) {
      for (char& byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0xA0) byte = '?';
    }
    terminal.Feed(bytes);
    CheckScreen(terminal, video, pointer, eightBit);
  }
  return 0;
}

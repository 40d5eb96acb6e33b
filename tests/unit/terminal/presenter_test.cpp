// The presenter's bytes fed into a terminal emulator (libvterm), whose screen is then compared with
// video memory cell by cell.
#include "platform/terminal/presenter.h"
#include "platform/terminal/glyph_fallback.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "support/emulated_terminal.h"

namespace {

constexpr int Columns = VideoMemory::Columns;

// What the terminal was last told of its cursor.
struct CursorProperties {
  bool cursorVisible = true;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;
};

int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* cursor = static_cast<CursorProperties*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) cursor->cursorVisible = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) cursor->cursorShape = value->number;
  return 1;
}

constexpr VTermScreenCallbacks CursorCallbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &SetTermProp;
  return callbacks;
}();

// A terminal emulator of the given size that remembers the cursor properties it was sent (the
// properties come first, so that they are there for the emulator's reset).
class Terminal : public CursorProperties, public EmulatedTerminal {
 public:
  Terminal(int rows, int columns, bool utf8 = true)
      : EmulatedTerminal(rows, columns, utf8, &CursorCallbacks,
                         static_cast<CursorProperties*>(this)) {}
};

void Put(VideoMemory& video, int column, int row, std::uint8_t code, std::uint8_t attribute) {
  video.Poke(VideoMemory::CellOffset(column, row), code);
  video.Poke(VideoMemory::CellOffset(column, row) + 1, attribute);
}

void Fill(VideoMemory& video, std::uint8_t code, std::uint8_t attribute) {
  for (int row = 0; row < VideoMemory::MaxRows; ++row) {
    for (int column = 0; column < Columns; ++column) Put(video, column, row, code, attribute);
  }
}

// ANSI index of a PC colour, written out rather than computed.
constexpr int AnsiOf[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

int Index(const VTermColor& colour) {
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

// Every shown cell of a colour page against the terminal: glyph, colours and blink.
void ExpectColourScreen(const Terminal& terminal, const VideoMemory& video,
                        const PointerView& pointer = {}) {
  for (int row = 0; row < video.rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      std::uint8_t attribute = video.Attr(column, row);
      if (pointer.visible && pointer.row == row && pointer.column == column) attribute ^= 0x77;
      const VTermScreenCell cell = terminal.Cell(row, column);
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      ASSERT_EQ(terminal.Glyph(row, column), Cp437ToUnicode(video.Char(column, row)));
      const int background = video.brightBackgrounds ? attribute >> 4 : (attribute >> 4) & 7;
      ASSERT_EQ(Index(cell.fg), AnsiOf[attribute & 15]);
      ASSERT_EQ(Index(cell.bg), AnsiOf[background]);
      ASSERT_EQ(cell.attrs.blink != 0, !video.brightBackgrounds && (attribute & 0x80) != 0);
      ASSERT_FALSE(cell.attrs.reverse);
    }
  }
}

void ExpectBlankBeyondPage(const Terminal& terminal, const VideoMemory& video) {
  for (int row = 0; row < terminal.rows(); ++row) {
    for (int column = row < video.rows ? Columns : 0; column < terminal.columns(); ++column) {
      ASSERT_EQ(terminal.Glyph(row, column), U' ') << "row " << row << " column " << column;
    }
  }
}

// Bytes of the output outside escape sequences that are control characters.
std::vector<unsigned char> StrayControls(const std::string& bytes) {
  std::vector<unsigned char> stray;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) ++i;
    } else if (c < 0x20 || c == 0x7f) {
      stray.push_back(c);
    }
  }
  return stray;
}

VideoMemory ColourPage() {
  VideoMemory video;
  video.rows = 25;
  Fill(video, ' ', 0x1F);
  for (int row = 0; row < 25; ++row) {
    const std::string text = "Line " + std::to_string(row) + " of the list";
    for (std::size_t i = 0; i < text.size(); ++i) {
      Put(video, 3 + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]), 0x1E);
    }
    Put(video, 0, row, 0xBA, 0x1F);
    Put(video, 79, row, 0xBA, 0x1F);
  }
  return video;
}

TEST(Presenter, ShowsEveryCodeAsItsGlyphAndNoControlByte) {
  VideoMemory video;
  Fill(video, ' ', 0x07);
  for (int code = 0; code < 256; ++code) {
    Put(video, code % Columns, code / Columns, static_cast<std::uint8_t>(code), 0x07);
  }
  Presenter presenter;
  const std::string bytes = presenter.Render(video, PointerView{});
  EXPECT_EQ(StrayControls(bytes), std::vector<unsigned char>{});
  Terminal terminal(25, 80);
  terminal.Feed(bytes);
  ExpectColourScreen(terminal, video);
  // A few glyphs spelled out, independently of the table.
  EXPECT_EQ(terminal.Glyph(0, 1), U'\u263A');           // 01h ☺
  EXPECT_EQ(terminal.Glyph(0, 7), U'\u2022');           // 07h •
  EXPECT_EQ(terminal.Glyph(0, 10), U'\u25D9');          // 0Ah ◙
  EXPECT_EQ(terminal.Glyph(0, 27), U'\u2190');          // 1Bh ←
  EXPECT_EQ(terminal.Glyph(1, 127 - 80), U'\u2302');    // 7Fh ⌂
  EXPECT_EQ(terminal.Glyph(2, 0xDB - 160), U'\u2588');  // DBh █
  EXPECT_EQ(terminal.Glyph(3, 0xFF - 240), U'\u00A0');  // FFh no-break space
}

TEST(Presenter, ATerminalThatIsNotUtf8GetsLineDrawingAndLatin1) {
  VideoMemory video;
  Fill(video, ' ', 0x07);
  for (int code = 0; code < 256; ++code) {
    Put(video, code % Columns, code / Columns, static_cast<std::uint8_t>(code), 0x07);
  }
  Presenter presenter;
  presenter.SetEightBitOutput(true);
  const std::string bytes = presenter.Render(video, PointerView{});
  // Nothing a terminal could take as a C1 control (UTF-8 bytes would be).
  for (char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    ASSERT_FALSE(c >= 0x80 && c < 0xA0) << static_cast<int>(c);
  }
  EXPECT_EQ(bytes.rfind("\x1b(B"), bytes.rfind("\x1b("));  // the frame ends in ASCII
  Terminal terminal(25, 80, false);
  terminal.Feed(bytes);
  struct Case {
    std::uint8_t code;
    char32_t shown;
  };
  const Case cases[] = {
      {0xC9, U'\u250C'}, {0xBB, U'\u2510'}, {0xC8, U'\u2514'}, {0xBC, U'\u2518'},  // ╔╗╚╝ single
      {0xCD, U'\u2500'}, {0xBA, U'\u2502'}, {0xDA, U'\u250C'}, {0xC5, U'\u253C'},
      {0xB1, U'\u2592'},                                                      // ▒
      {'A', U'A'},       {0x10, U'>'},      {0xE3, U'p'},      {0xDB, U'#'},  // nearest
      {0x00, U' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal.Glyph(c.code / Columns, c.code % Columns), c.shown)
        << "code " << static_cast<int>(c.code);
  }
  // Every row stays within its 80 columns: the row after the last code is untouched.
  EXPECT_EQ(terminal.Glyph(3, 79), U' ');
  EXPECT_EQ(terminal.Glyph(4, 0), U' ');
  // Latin-1 goes out as its own byte (libvterm shows no Latin-1, so the bytes are checked).
  for (const auto& [code, byte] :
       {std::pair{0x82, '\xe9'}, {0x81, '\xfc'}, {0xE1, '\xdf'}, {0xFF, '\xa0'}, {0x9C, '\xa3'}}) {
    const FallbackGlyph glyph = FallbackFor(static_cast<std::uint8_t>(code));
    EXPECT_EQ(glyph.byte, byte) << code;
    EXPECT_FALSE(glyph.lineDrawing) << code;
    EXPECT_NE(bytes.find(byte), std::string::npos) << code;
  }
}

TEST(Presenter, ShowsEveryAttributeInPcColourOrder) {
  // The second frame switches bit 7 over to bright backgrounds on the same terminal.
  Presenter presenter;
  Terminal terminal(25, 80);
  for (bool bright : {false, true}) {
    SCOPED_TRACE(bright ? "bright backgrounds" : "blink");
    VideoMemory video;
    video.brightBackgrounds = bright;
    Fill(video, 'x', 0x07);
    for (int attribute = 0; attribute < 256; ++attribute) {
      Put(video, attribute % Columns, attribute / Columns, 'A',
          static_cast<std::uint8_t>(attribute));
    }
    terminal.Feed(presenter.Render(video, PointerView{}));
    ExpectColourScreen(terminal, video);
  }
}

TEST(Presenter, SendsOnlyTheRenditionsThatChange) {
  VideoMemory video;
  Fill(video, ' ', 0x1F);
  Put(video, 0, 0, 'A', 0x1F);
  Put(video, 1, 0, 'B', 0x4F);  // only the background differs
  Put(video, 2, 0, 'C', 0x4E);  // only the foreground differs
  Presenter presenter;
  const std::string bytes = presenter.Render(video, PointerView{});
  EXPECT_NE(bytes.find("A\x1b[41mB\x1b[93mC"), std::string::npos) << bytes;
}

struct MonochromeCase {
  std::uint8_t attribute;
  bool brightBackgrounds;
  bool blank, bold, underline, reverse, blink;
};

TEST(Presenter, ShowsMonochromeAttributesAsTheMonochromeAdapter) {
  const MonochromeCase cases[] = {
      {0x07, false, false, false, false, false, false},
      {0x0F, false, false, true, false, false, false},
      {0x01, false, false, false, true, false, false},
      {0x09, false, false, true, true, false, false},
      {0x70, false, false, false, false, true, false},
      {0x78, false, false, true, false, true, false},
      {0x87, false, false, false, false, false, true},
      {0x87, true, false, false, false, false, false},
      {0xF0, true, false, false, false, true, false},
      {0xF0, false, false, false, false, true, true},
      {0x17, false, false, false, false, false, false},
      {0x71, false, false, false, false, false, false},
      {0x00, false, true, false, false, false, false},
      {0x80, false, true, false, false, false, false},
      // The shadow attribute keeps the characters under a shadow.
      {0x08, false, false, false, false, false, false},
      {0x88, false, false, false, false, false, true},
      {0x88, true, false, false, false, false, false},
  };
  // Bright backgrounds switch blink off, and the page has one setting: one frame for each.
  for (bool bright : {false, true}) {
    VideoMemory video;
    video.mode = 7;
    video.brightBackgrounds = bright;
    Fill(video, ' ', 0x07);
    std::vector<const MonochromeCase*> shown;
    for (const MonochromeCase& c : cases) {
      if (c.brightBackgrounds != bright) continue;
      Put(video, static_cast<int>(shown.size()), 0, 'M', c.attribute);
      shown.push_back(&c);
    }
    Presenter presenter;
    Terminal terminal(25, 80);
    terminal.Feed(presenter.Render(video, PointerView{}));
    for (int column = 0; column < static_cast<int>(shown.size()); ++column) {
      const MonochromeCase& c = *shown[static_cast<std::size_t>(column)];
      SCOPED_TRACE("attribute " + std::to_string(c.attribute) + (bright ? " bright" : ""));
      const VTermScreenCell cell = terminal.Cell(0, column);
      EXPECT_EQ(terminal.Glyph(0, column), c.blank ? U' ' : U'M');
      EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
      EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
      EXPECT_EQ(cell.attrs.bold != 0, c.bold);
      EXPECT_EQ(cell.attrs.underline != 0, c.underline);
      EXPECT_EQ(cell.attrs.reverse != 0, c.reverse);
      EXPECT_EQ(cell.attrs.blink != 0, c.blink);
    }
  }
}

TEST(Presenter, InvertsTheCellUnderThePointerAndPutsItBack) {
  VideoMemory video = ColourPage();
  Presenter presenter;
  Terminal terminal(25, 80);
  PointerView pointer{true, 5, 3};
  terminal.Feed(presenter.Render(video, pointer));
  const VTermScreenCell under = terminal.Cell(3, 5);  // 1Eh inverted: 69h
  EXPECT_EQ(Index(under.fg), AnsiOf[9]);
  EXPECT_EQ(Index(under.bg), AnsiOf[6]);
  ExpectColourScreen(terminal, video, pointer);

  pointer.column = 6;
  const std::string moved = presenter.Render(video, pointer);
  EXPECT_LT(moved.size(), 60u);
  terminal.Feed(moved);
  ExpectColourScreen(terminal, video, pointer);

  pointer.visible = false;
  terminal.Feed(presenter.Render(video, pointer));
  ExpectColourScreen(terminal, video, pointer);
}

struct CursorCase {
  std::uint8_t start, end;
  bool visible;
  int shape;
};

TEST(Presenter, CursorFollowsPositionAndShape) {
  const CursorCase cases[] = {
      {6, 7, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {0, 7, true, VTERM_PROP_CURSORSHAPE_BLOCK},
      {8, 7, false, 0},
      {0, 13, true, VTERM_PROP_CURSORSHAPE_BLOCK},
      {12, 13, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {32, 40, false, 0},
      {6, 7, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {1, 0, false, 0},
  };
  VideoMemory video = ColourPage();
  Presenter presenter;
  Terminal terminal(25, 80);
  int step = 0;
  for (const CursorCase& c : cases) {
    SCOPED_TRACE("cursor lines " + std::to_string(c.start) + ".." + std::to_string(c.end));
    video.cursorStart = c.start;
    video.cursorEnd = c.end;
    video.cursorColumn = static_cast<std::uint8_t>(10 + step);
    video.cursorRow = static_cast<std::uint8_t>(2 * step++);
    // Now and then a cell changes in the same frame, which moves the terminal's cursor.
    if (step % 2 == 0) Put(video, 40, 20, static_cast<std::uint8_t>('a' + step), 0x1E);
    terminal.Feed(presenter.Render(video, PointerView{}));
    EXPECT_EQ(terminal.cursorVisible, c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(terminal.cursorShape, c.shape);
    EXPECT_EQ(terminal.Cursor().row, video.cursorRow);
    EXPECT_EQ(terminal.Cursor().col, video.cursorColumn);
  }
  // A cursor outside the shown rows is not shown.
  video.cursorStart = 6;
  video.cursorRow = 30;
  terminal.Feed(presenter.Render(video, PointerView{}));
  EXPECT_FALSE(terminal.cursorVisible);
}

TEST(Presenter, WritesOnlyTheChangedCellsOfALine) {
  VideoMemory video = ColourPage();
  Presenter presenter;
  Terminal terminal(25, 80);
  terminal.Feed(presenter.Render(video, PointerView{}));
  EXPECT_EQ(presenter.Render(video, PointerView{}), "");

  for (int column = 3; column < 20; ++column) Put(video, column, 12, 'z', 0x1E);
  const std::string change = presenter.Render(video, PointerView{});
  EXPECT_LT(change.size(), 60u);
  terminal.Feed(change);
  ExpectColourScreen(terminal, video);

  // A moving bar: two rows change attribute across the page.
  for (int column = 1; column < 79; ++column)
    video.Poke(VideoMemory::CellOffset(column, 7) + 1, 0x70);
  const std::string bar = presenter.Render(video, PointerView{});
  EXPECT_LT(bar.size(), 300u);
  terminal.Feed(bar);
  ExpectColourScreen(terminal, video);
}

TEST(Presenter, FullRepaintWritesEverythingOverWhateverTheTerminalShows) {
  VideoMemory video = ColourPage();
  Presenter presenter;
  Terminal first(25, 80);
  first.Feed(presenter.Render(video, PointerView{}));

  Terminal garbled(30, 100);
  garbled.Feed("\x1b[45;33m" + std::string(30 * 100, '#'));
  presenter.ForceFullRepaint();
  garbled.Feed(presenter.Render(video, PointerView{}));
  ExpectColourScreen(garbled, video);
  ExpectBlankBeyondPage(garbled, video);
}

TEST(Presenter, FewerRowsClearTheRowsNoLongerShown) {
  VideoMemory video;
  video.rows = 50;
  Fill(video, 'T', 0x2E);
  Presenter presenter;
  Terminal terminal(50, 80);
  terminal.Feed(presenter.Render(video, PointerView{}));
  ExpectColourScreen(terminal, video);

  video.rows = 25;
  terminal.Feed(presenter.Render(video, PointerView{}));
  ExpectColourScreen(terminal, video);
  ExpectBlankBeyondPage(terminal, video);
}

TEST(Presenter, SwitchingToMonochromeDropsTheColours) {
  VideoMemory video = ColourPage();
  Presenter presenter;
  Terminal terminal(25, 80);
  terminal.Feed(presenter.Render(video, PointerView{}));
  video.mode = 7;
  Fill(video, 'm', 0x07);
  terminal.Feed(presenter.Render(video, PointerView{}));
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < Columns; ++column) {
      const VTermScreenCell cell = terminal.Cell(row, column);
      ASSERT_EQ(terminal.Glyph(row, column), U'm');
      ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
    }
  }
}

TEST(Presenter, SynchronizedOutputWrapsEachFrame) {
  VideoMemory video = ColourPage();
  Presenter presenter;
  presenter.SetSynchronizedOutput(true);
  const std::string frame = presenter.Render(video, PointerView{});
  EXPECT_EQ(frame.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(frame.substr(frame.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(presenter.Render(video, PointerView{}), "");
}

TEST(Presenter, LinuxConsoleGetsCursorShapesInItsOwnForm) {
  VideoMemory video = ColourPage();
  Presenter presenter;
  presenter.SetLinuxConsole(true);
  video.cursorStart = 0;
  const std::string block = presenter.Render(video, PointerView{});
  video.cursorStart = 6;
  const std::string underline = presenter.Render(video, PointerView{});
  EXPECT_NE(block.find("\x1b[?6c"), std::string::npos);
  EXPECT_NE(underline.find("\x1b[?2c"), std::string::npos);
  EXPECT_EQ((block + underline).find(" q"), std::string::npos);
}

}  // namespace

// Small changes go out alone: no synchronized-output wrapper, no cursor hidden and shown again,
// the cursor put back by the shortest move; the terminal shows the same cells.
TEST(Presenter, SmallChangesCostFewBytes) {
  VideoMemory video = ColourPage();
  video.cursorRow = 5;
  video.cursorColumn = 20;
  Presenter presenter;
  presenter.SetSynchronizedOutput(true);
  Terminal terminal(25, 80);
  PointerView pointer{true, 40, 12};
  terminal.Feed(presenter.Render(video, pointer));

  // A character typed at the cursor of an edit line, which then moves on.
  Put(video, 20, 5, 'k', 0x1E);
  video.cursorColumn = 21;
  const std::string typed = presenter.Render(video, pointer);
  EXPECT_LE(typed.size(), 26u) << typed;
  terminal.Feed(typed);
  ExpectColourScreen(terminal, video, pointer);
  EXPECT_EQ(terminal.Cursor().col, 21);

  // The pointer one cell on, away from the cursor, which is put back at the end.
  pointer.column = 41;
  const std::string moved = presenter.Render(video, pointer);
  EXPECT_LE(moved.size(), 26u + 7) << testing::PrintToString(moved);
  EXPECT_EQ(moved.find("\x1b[?2026h"), std::string::npos);
  EXPECT_EQ(moved.find("\x1b[?25l"), std::string::npos);
  terminal.Feed(moved);
  ExpectColourScreen(terminal, video, pointer);
  EXPECT_TRUE(terminal.cursorVisible);
  EXPECT_EQ(terminal.Cursor().row, 5);
  EXPECT_EQ(terminal.Cursor().col, 21);
  // Without a cursor to put back, as on a screen with no edit line.
  video.cursorStart = 32;
  terminal.Feed(presenter.Render(video, pointer));
  pointer.column = 42;
  const std::string alone = presenter.Render(video, pointer);
  EXPECT_LE(alone.size(), 26u) << testing::PrintToString(alone);
  terminal.Feed(alone);
  ExpectColourScreen(terminal, video, pointer);

  // A list's bar from one line to the next.
  for (int column = 1; column < 79; ++column) {
    video.Poke(VideoMemory::CellOffset(column, 8) + 1, 0x70);
  }
  terminal.Feed(presenter.Render(video, pointer));
  for (int column = 1; column < 79; ++column) {
    video.Poke(VideoMemory::CellOffset(column, 8) + 1, 0x1E);
    video.Poke(VideoMemory::CellOffset(column, 9) + 1, 0x70);
  }
  const std::string bar = presenter.Render(video, pointer);
  EXPECT_LT(bar.size(), 150u) << bar;
  terminal.Feed(bar);
  ExpectColourScreen(terminal, video, pointer);
}

// Backspace at the end of an edit line's text: the cell before the cursor becomes a blank and the
// cursor steps back onto it, three bytes in all.
TEST(Presenter, BackspaceAtTheEndOfATextCostsThreeBytes) {
  VideoMemory video = ColourPage();
  const std::string text = "abc";
  for (std::size_t i = 0; i < text.size(); ++i) {
    Put(video, 10 + static_cast<int>(i), 5, static_cast<std::uint8_t>(text[i]), 0x1F);
  }
  video.cursorRow = 5;
  video.cursorColumn = 13;
  Presenter presenter;
  Terminal terminal(25, 80);
  terminal.Feed(presenter.Render(video, PointerView{}));
  Put(video, 12, 5, ' ', 0x1F);
  video.cursorColumn = 12;
  const std::string bytes = presenter.Render(video, PointerView{});
  EXPECT_EQ(bytes, "\b \b");
  terminal.Feed(bytes);
  ExpectColourScreen(terminal, video);
  EXPECT_EQ(terminal.Cursor().col, 12);
  // Into the first column, and to the first column of the next row.
  video.cursorColumn = 0;
  EXPECT_EQ(presenter.Render(video, PointerView{}), "\r");
  video.cursorRow = 6;
  EXPECT_EQ(presenter.Render(video, PointerView{}), "\r\n");
}

// The code 0 cells of a page never written to show as blanks, and are erased as blanks are.
TEST(Presenter, CodeZeroCellsAreErasedAsTheBlanksTheyShow) {
  VideoMemory video;
  video.rows = 25;
  Fill(video, 0, 0x00);
  Put(video, 40, 12, 'x', 0x07);
  Presenter presenter;
  Terminal terminal(25, 80);
  const std::string bytes = presenter.Render(video, PointerView{});
  EXPECT_LT(bytes.size(), 60u) << testing::PrintToString(bytes);
  terminal.Feed(bytes);
  ExpectColourScreen(terminal, video);
  Fill(video, 0, 0x17);
  const std::string recoloured = presenter.Render(video, PointerView{});
  EXPECT_LT(recoloured.size(), 25u * 8) << testing::PrintToString(recoloured);
  terminal.Feed(recoloured);
  ExpectColourScreen(terminal, video);
}

// Between two changes on a row, unchanged cells in the same rendition are written again when that
// is shorter than moving the cursor over them.
TEST(Presenter, ShortGapsBetweenChangesAreWrittenRatherThanMovedOver) {
  VideoMemory video = ColourPage();
  Presenter presenter;
  Terminal terminal(25, 80);
  terminal.Feed(presenter.Render(video, PointerView{}));
  for (int column = 30; column < 40; ++column) Put(video, column, 6, 'k', 0x1E);
  terminal.Feed(presenter.Render(video, PointerView{}));

  Put(video, 30, 6, 'P', 0x1E);  // one unchanged cell between
  Put(video, 32, 6, 'Q', 0x1E);
  Put(video, 39, 6, 'R', 0x1E);  // six: a move is shorter
  const std::string bytes = presenter.Render(video, PointerView{});
  EXPECT_NE(bytes.find("PkQ"), std::string::npos) << testing::PrintToString(bytes);
  EXPECT_NE(bytes.find("Q\x1b[6CR"), std::string::npos) << testing::PrintToString(bytes);
  terminal.Feed(bytes);
  ExpectColourScreen(terminal, video);
}

// A row whose rendition changes (a list's bar) is erased in its new blank first, so that only the
// text on it is written again; the terminal shows the same cells as if all were written.
TEST(Presenter, ARecolouredRowIsErasedAndOnlyItsTextWritten) {
  VideoMemory video = ColourPage();
  const std::string words[] = {"alpha", "bravo", "delta"};
  const int starts[] = {5, 30, 55};
  std::size_t letters = 0;
  for (int row : {10, 11}) {
    for (int column = 1; column < 79; ++column) Put(video, column, row, ' ', 0x1F);
    for (int k = 0; k < 3; ++k) {
      for (std::size_t i = 0; i < words[k].size(); ++i) {
        Put(video, starts[k] + static_cast<int>(i), row, static_cast<std::uint8_t>(words[k][i]),
            0x1F);
      }
    }
  }
  for (const std::string& word : words) letters += word.size();
  Presenter presenter;
  Terminal terminal(25, 80);
  terminal.Feed(presenter.Render(video, PointerView{}));
  for (int bar = 0; bar < 2; ++bar) {
    SCOPED_TRACE(bar);
    for (int column = 1; column < 79; ++column) {
      video.Poke(VideoMemory::CellOffset(column, 10 + bar) + 1, 0x70);
      video.Poke(VideoMemory::CellOffset(column, 11 - bar) + 1, 0x1F);
    }
    const std::string bytes = presenter.Render(video, PointerView{});
    // Each row: its letters, a move, a rendition, an erase and a move over each gap, none of them
    // longer than a full cursor position; writing the blanks would take a byte for each.
    constexpr std::size_t Sequences = 5, LongestSequence = 8;
    if (bar == 0) {
      EXPECT_LE(bytes.size(), letters + Sequences * LongestSequence)
          << testing::PrintToString(bytes);
    } else {
      EXPECT_LE(bytes.size(), 2 * (letters + Sequences * LongestSequence))
          << testing::PrintToString(bytes);
    }
    terminal.Feed(bytes);
    ExpectColourScreen(terminal, video);
  }
}

namespace {

// CSI sequences in the bytes that end in `final`.
std::size_t CountSequences(const std::string& bytes, char final) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    i += 2;
    while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) ++i;
    if (i < bytes.size() && bytes[i] == final) ++count;
  }
  return count;
}

}  // namespace

// A window framed in double lines with a shadow and fields of their own colours on a black screen:
// row by row, each row would change colours five times over. A full repaint paints one colour after
// the other instead, and on a terminal that repeats characters sends the frame's long lines as one
// glyph and its repeat; a terminal that does not gets no repeat, in any colour depth.
TEST(Presenter, AFullRepaintPaintsOneColourAfterTheOtherAndRepeatsLongRuns) {
  VideoMemory video;
  video.rows = 25;
  Fill(video, ' ', 0x07);
  for (int row = 3; row <= 20; ++row) {
    for (int column = 8; column <= 71; ++column) {
      const bool edge = row == 3 || row == 20 || column == 8 || column == 71;
      Put(video, column, row, edge ? (row == 3 || row == 20 ? 0xCD : 0xBA) : ' ', 0x1F);
    }
    Put(video, 72, row + 1, 0xB1, 0x08);  // the shadow
    Put(video, 73, row + 1, 0xB1, 0x08);
    const std::string label = "Field " + std::to_string(row);
    for (std::size_t i = 0; i < label.size(); ++i) {
      Put(video, 10 + static_cast<int>(i), row, static_cast<std::uint8_t>(label[i]), 0x1E);
    }
    for (int column = 30; column < 60; ++column) Put(video, column, row, '.', 0x30);
  }
  for (const ColourDepth depth :
       {ColourDepth::Sixteen, ColourDepth::Palette256, ColourDepth::Direct}) {
    for (const bool repeats : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "depth " << static_cast<int>(depth) << " repeats " << repeats);
      Presenter presenter;
      presenter.SetColourDepth(depth);
      presenter.SetRepeats(repeats);
      const std::string bytes = presenter.Render(video, PointerView{});
      // One rendition for each colour (and the shadow's grey on black), however many rows.
      EXPECT_LE(CountSequences(bytes, 'm'), 5U) << testing::PrintToString(bytes);
      EXPECT_EQ(CountSequences(bytes, 'b') > 0, repeats) << testing::PrintToString(bytes);
      if (depth != ColourDepth::Sixteen) continue;
      Terminal terminal(25, 80);
      terminal.Feed(bytes);
      ExpectColourScreen(terminal, video);
    }
  }
}

// Runs of one blank are erased with the terminal's erase in the blank's colours (EL, ECH, and ED
// for a full repaint), which the terminal shows cell for cell as if written.
TEST(Presenter, BlankRunsAreErasedIntoPlace) {
  VideoMemory black;
  black.rows = 25;
  Fill(black, ' ', 0x00);
  Presenter presenter;
  Terminal terminal(25, 80);
  terminal.Feed("\x1b[45;33m" + std::string(25 * 80, '#'));
  const std::string clear = presenter.Render(black, PointerView{});
  EXPECT_LT(clear.size(), 60u) << clear;
  terminal.Feed(clear);
  ExpectColourScreen(terminal, black);

  // Frames of random text and blank runs in a few colours, each changing part of the last one.
  std::uint32_t seed = 12345;
  auto random = [&seed](std::uint32_t below) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) % below;
  };
  const std::uint8_t attributes[] = {0x00, 0x07, 0x1F, 0x70, 0x4E, 0x9F};
  VideoMemory video = black;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (int runs = 0; runs < 12; ++runs) {
      const int row = static_cast<int>(random(25));
      const int first = static_cast<int>(random(80));
      const int length = 1 + static_cast<int>(random(static_cast<std::uint32_t>(80 - first)));
      const std::uint8_t attribute = attributes[random(6)];
      const std::uint32_t kind = random(4);  // text, blanks, or a new rendition for what is there
      for (int column = first; column < first + length; ++column) {
        if (kind == 3) {
          video.Poke(VideoMemory::CellOffset(column, row) + 1, attribute);
          continue;
        }
        Put(video, column, row, kind == 0 ? static_cast<std::uint8_t>('a' + random(26)) : ' ',
            attribute);
      }
    }
    video.brightBackgrounds = frame % 10 == 9;
    terminal.Feed(presenter.Render(video, PointerView{}));
    ExpectColourScreen(terminal, video);
  }
}

// Frames that change from one to the next in every way a page can (text and blanks of any code,
// colour and monochrome, bright backgrounds, 25, 43 and 50 rows, the pointer, the cursor's place
// and shape), on terminals that are and are not UTF-8, that erase in either colours, that do and
// do not repeat characters, in each colour depth: after each frame the terminal shows what a fresh
// presenter's full repaint of it shows, cell for cell, and the cursor where the page has it; and
// both show what the page painted one row at a time without repeats shows. The moves between
// changes (backspaces, CR, CR LF and the relative ones), repeats and painting by colour are all
// taken somewhere in these frames.
TEST(Presenter, EveryFrameShowsWhatAFullRepaintOfItShows) {
  std::uint32_t seed = 2024;
  auto random = [&seed](std::uint32_t below) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 8) % below;
  };
  const std::uint8_t attributes[] = {0x00, 0x07, 0x1F, 0x70, 0x4E, 0x9F, 0x01, 0x78, 0x17, 0x87};
  auto sameCell = [](const VTermScreenCell& a, const VTermScreenCell& b) {
    return (a.chars[0] == 0 ? U' ' : a.chars[0]) == (b.chars[0] == 0 ? U' ' : b.chars[0]) &&
           vterm_color_is_equal(&a.fg, &b.fg) != 0 && vterm_color_is_equal(&a.bg, &b.bg) != 0 &&
           a.attrs.bold == b.attrs.bold && a.attrs.underline == b.attrs.underline &&
           a.attrs.blink == b.attrs.blink && a.attrs.reverse == b.attrs.reverse;
  };
  const std::uint8_t pageAttributes[] = {0x1F, 0x1E, 0x70};
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const bool utf8 = trial % 3 != 2;
    const bool erasesInPen = trial % 4 != 3;
    const bool repeats = trial % 2 == 0;
    const auto depth = static_cast<ColourDepth>(trial % 5 % 3);
    auto configure = [&](Presenter& p, bool withRepeats) {
      p.SetEightBitOutput(!utf8);
      p.SetEraseInPenColours(erasesInPen);
      p.SetRepeats(withRepeats);
      p.SetColourDepth(depth);
    };
    // Codes whose 8-bit glyph is ASCII or line drawing: libvterm shows no Latin-1.
    auto code = [&] {
      std::uint8_t c = 0;
      do {
        c = static_cast<std::uint8_t>(random(256));
      } while (!utf8 && static_cast<unsigned char>(FallbackFor(c).byte) >= 0x80);
      return c;
    };
    Presenter presenter;
    configure(presenter, repeats);
    Terminal terminal(50, 80, utf8);
    VideoMemory video;
    video.rows = 25;
    Fill(video, 0, 0x07);
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      if (random(15) == 0)
        video.rows = static_cast<std::uint8_t>(std::array{25, 43, 50}[random(3)]);
      if (random(12) == 0) video.mode = video.mode == 3 ? 7 : 3;
      if (random(12) == 0) video.brightBackgrounds = !video.brightBackgrounds;
      for (int runs = static_cast<int>(random(8)); runs > 0; --runs) {
        const int row = static_cast<int>(random(video.rows));
        const int first = static_cast<int>(random(80));
        const int length = 1 + static_cast<int>(random(static_cast<std::uint32_t>(80 - first)));
        const std::uint8_t attribute = attributes[random(10)];
        const std::uint32_t kind = random(4);  // codes, blanks, code 0 or a new rendition
        for (int column = first; column < first + length; ++column) {
          if (kind == 3) {
            video.Poke(VideoMemory::CellOffset(column, row) + 1, attribute);
          } else {
            Put(video, column, row, kind == 0 ? code() : kind == 1 ? ' ' : 0, attribute);
          }
        }
      }
      // Now and then a screen of the programs' kind: a frame of one line glyph round a page of a
      // few colours, rows repeating the same changes of colour.
      if (random(6) == 0) {
        for (int row = 0; row < video.rows; ++row) {
          for (int column = 0; column < Columns; ++column) {
            const bool edge = row == 1 || row + 2 == video.rows || column == 2 || column == 77;
            const bool inside = row > 1 && row + 2 < video.rows && column > 2 && column < 77;
            const std::uint8_t attribute = pageAttributes[(column / 20 + row) % 3];
            Put(video, column, row,
                edge                        ? 0xCD
                : inside && column % 7 != 0 ? code()
                                            : ' ',
                inside || edge ? attribute : 0x07);
          }
        }
      }
      // One cell taken away or typed, as an edit line does.
      Put(video, static_cast<int>(random(80)), static_cast<int>(random(video.rows)),
          random(2) == 0 ? ' ' : static_cast<std::uint8_t>('A' + random(26)), 0x1F);
      video.cursorRow = static_cast<std::uint8_t>(random(video.rows));
      video.cursorColumn = static_cast<std::uint8_t>(random(80));
      video.cursorStart = random(5) == 0 ? 32 : random(2) == 0 ? 0 : 6;
      video.cursorEnd = 7;
      const PointerView pointer{random(2) == 0, static_cast<int>(random(80)),
                                static_cast<int>(random(video.rows))};
      terminal.Feed(presenter.Render(video, pointer));

      Presenter fresh;
      configure(fresh, repeats);
      Terminal reference(50, 80, utf8);
      reference.Feed(fresh.Render(video, pointer));
      // Frames that change one row each are painted row by row: the page built up so from a blank
      // one, without repeats.
      Presenter byRows;
      configure(byRows, false);
      Terminal rowByRow(50, 80, utf8);
      VideoMemory built = video;
      Fill(built, 0, 0x07);
      rowByRow.Feed(byRows.Render(built, pointer));
      for (int row = 0; row < video.rows; ++row) {
        const auto start = static_cast<std::ptrdiff_t>(VideoMemory::CellOffset(0, row));
        const auto end = static_cast<std::ptrdiff_t>(VideoMemory::CellOffset(0, row + 1));
        std::copy(video.bytes.begin() + start, video.bytes.begin() + end,
                  built.bytes.begin() + start);
        rowByRow.Feed(byRows.Render(built, pointer));
      }
      for (int row = 0; row < video.rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
          ASSERT_TRUE(sameCell(terminal.Cell(row, column), reference.Cell(row, column)))
              << "row " << row << " column " << column;
          ASSERT_TRUE(sameCell(rowByRow.Cell(row, column), reference.Cell(row, column)))
              << "row " << row << " column " << column;
        }
      }
      ASSERT_EQ(terminal.cursorVisible, video.cursorStart < 32);
      if (!terminal.cursorVisible) continue;
      ASSERT_EQ(terminal.Cursor().row, video.cursorRow);
      ASSERT_EQ(terminal.Cursor().col, video.cursorColumn);
    }
  }
}

// GNU screen erases in its default colours unless told otherwise: every blank in other colours is
// written out, and the screen is cleared only in the default colours.
TEST(Presenter, ATerminalThatErasesInItsDefaultColoursGetsTheBlanksWritten) {
  VideoMemory video;
  video.rows = 25;
  Fill(video, ' ', 0x17);
  for (int column = 10; column < 20; ++column) Put(video, column, 5, 'x', 0x1E);
  Presenter presenter;
  presenter.SetEraseInPenColours(false);
  Terminal terminal(25, 80);
  auto expectNoColouredErase = [](const std::string& bytes) {
    EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos) << bytes;
    for (std::size_t at = bytes.find('X'); at != std::string::npos; at = bytes.find('X', at + 1)) {
      std::size_t start = at;
      while (start > 0 && bytes[start - 1] >= '0' && bytes[start - 1] <= '9') --start;
      EXPECT_FALSE(start >= 2 && start < at && bytes.compare(start - 2, 2, "\x1b[") == 0)
          << "an erase of characters: " << bytes;
    }
    for (std::size_t at = bytes.find("\x1b[2J"); at != std::string::npos;
         at = bytes.find("\x1b[2J", at + 1)) {
      EXPECT_TRUE(at >= 4 && bytes.compare(at - 4, 4, "\x1b[0m") == 0) << bytes;
    }
  };
  const std::string first = presenter.Render(video, PointerView{});
  expectNoColouredErase(first);
  terminal.Feed(first);
  ExpectColourScreen(terminal, video);

  // The text taken away again: its row becomes one blank run, which is written, not erased.
  for (int column = 10; column < 20; ++column) Put(video, column, 5, ' ', 0x17);
  for (int column = 0; column < 80; ++column) Put(video, column, 9, ' ', 0x40);
  const std::string second = presenter.Render(video, PointerView{});
  expectNoColouredErase(second);
  terminal.Feed(second);
  ExpectColourScreen(terminal, video);

  // In monochrome the blanks are in the default colours, and erasing them is right.
  video.mode = 7;
  Fill(video, ' ', 0x07);
  const std::string mono = presenter.Render(video, PointerView{});
  EXPECT_NE(mono.find("\x1b[K"), std::string::npos) << mono;
  EXPECT_LT(mono.size(), 25u * 80u) << mono;
}

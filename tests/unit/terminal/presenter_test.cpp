// The presenter's bytes fed into a terminal emulator (libvterm), whose screen is then compared with
// video memory cell by cell.
#include "platform/terminal/presenter.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr int Columns = VideoMemory::Columns;

// A terminal emulator of the given size that remembers the cursor properties it was sent.
class Terminal {
 public:
  Terminal(int rows, int columns) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &Terminal::SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  char32_t Glyph(int row, int column) const {
    char32_t c = Cell(row, column).chars[0];
    return c == 0 ? U' ' : c;
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  bool cursorVisible = true;
  int cursorShape = VTERM_PROP_CURSORSHAPE_BLOCK;

 private:
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Terminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = value->number;
    return 1;
  }

  int rows_, columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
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
      {0x08, false, true, false, false, false, false},
      {0x80, false, true, false, false, false, false},
      {0x88, false, true, false, false, false, false},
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

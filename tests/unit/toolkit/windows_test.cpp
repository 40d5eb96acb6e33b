/*
 * Checks how windows are drawn by reading the characters and attributes back from a test machine's
 * video memory. Each fixture test starts from a screen full of grey dots, so a cell that drawing
 * touched stands out from one it left alone. The fixture's machine and window are shared by
 * helpers that read single cells, snapshot the whole screen or collect shadowed cells, and the
 * tests compare these with rectangles written out by hand. Screen columns and rows count from 1
 * here, while the text window limits count from 0.
 */
#include "toolkit/windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "platform/core/cp437.h"
#include "platform/pc/pc.h"
#include "support/test_machine.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace {

constexpr std::uint8_t Background = 0x07;  // the pattern the screen starts with: '.' grey on black
constexpr std::uint8_t WindowAttr = 0x17;  // scheme 4: light grey on blue
constexpr std::uint8_t ShadowAttr = 0x08;  // dark grey on black

using Cell = std::pair<int, int>;  // column, row

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The scheme has to be chosen before InitWindow, which gives the window the colours of the
    // current scheme. The set filled here is thrown away.
    ColourSet scratch;
    SetColourScheme(m.cx, scratch, 4);
    InitWindow(m.cx, w);
    FillScreen();
  }

  // Also called inside tests that draw more than once, so that traces of one drawing cannot
  // satisfy the checks on the next.
  void FillScreen() {
    for (int row = 1; row <= 25; ++row) WriteAt(m.cx, 1, row, std::string(80, '.'), Background);
  }

  // The cast to an unsigned byte lets codes above 127, such as 201, compare equal to plain
  // integers even where char is signed.
  std::uint8_t Char(int column, int row) { return static_cast<std::uint8_t>(m.Char(column, row)); }
  std::uint8_t Attr(int column, int row) { return static_cast<std::uint8_t>(m.Attr(column, row)); }

  // Every cell of the screen that carries the shadow attribute.
  std::set<Cell> ShadowCells() {
    // The attribute alone identifies a shadow cell, which works because the background and window
    // attributes both differ from it.
    std::set<Cell> cells;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (Attr(column, row) == ShadowAttr) cells.insert({column, row});
      }
    }
    return cells;
  }

  // Packs character and attribute of each cell in turn, 80 * 25 * 2 = 4000 bytes, so two equal
  // strings mean the visible screen is the same in text and colour.
  std::string Screen() {
    std::string all;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        all += static_cast<char>(Char(column, row));
        all += static_cast<char>(Attr(column, row));
      }
    }
    return all;
  }

  bool Untouched(int column, int row) {
    return Char(column, row) == '.' && Attr(column, row) == Background;
  }

  TestMachine m;
  Window w;
};

// Both ends are included: Rect(18, 19, 6, 8) gives 2 * 3 = 6 cells.
std::set<Cell> Rect(int firstColumn, int lastColumn, int firstRow, int lastRow) {
  std::set<Cell> cells;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) cells.insert({column, row});
  }
  return cells;
}

// The left set is taken by value, so the union is built in a copy and neither operand changes.
std::set<Cell> operator|(std::set<Cell> a, const std::set<Cell>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// What one style must put on the screen, as code page 437 codes. The joints are the left and right
// ends of a separator, where it meets the side lines.
struct StyleCase {
  FrameStyle style;
  std::uint8_t frame[8];  // TL, top, TR, left, right, BL, bottom, BR
  std::uint8_t joints[2];
};

constexpr StyleCase StyleCases[] = {
    {0, {32, 32, 32, 32, 32, 32, 32, 32}, {32, 32}},
    {1, {218, 196, 191, 179, 179, 192, 196, 217}, {195, 180}},
    {2, {201, 205, 187, 186, 186, 200, 205, 188}, {199, 182}},
    {3, {219, 223, 219, 219, 219, 219, 220, 219}, {219, 219}},
    {4, {218, 196, 183, 179, 186, 212, 205, 188}, {195, 182}},
    {5, {201, 196, 187, 179, 179, 200, 196, 188}, {195, 180}},
    {6, {32, 32, 32, 32, 32, 32, 32, 32}, {32, 32}},
    {7, {32, 32, 32, 32, 32, 32, 32, 32}, {32, 32}},  // unknown styles draw as style 0
    {255, {32, 32, 32, 32, 32, 32, 32, 32}, {32, 32}},
};

TEST_F(WindowTest, FrameAndSeparatorOfEachStyle) {
  for (const StyleCase& c : StyleCases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.style));
    FillScreen();
    // Width 4 and height 2 measure the inside. The frame adds one cell on each side, so it spans
    // columns 10 to 15 (10 + 4 + 1) and rows 5 to 8 (5 + 2 + 1).
    DrawWindow(m.cx, w, 10, 5, 4, 2, c.style, true);
    const std::uint8_t* f = c.frame;
    EXPECT_EQ(Char(10, 5), f[0]);
    for (int col = 11; col <= 14; ++col) EXPECT_EQ(Char(col, 5), f[1]);
    EXPECT_EQ(Char(15, 5), f[2]);
    for (int row = 6; row <= 7; ++row) {
      EXPECT_EQ(Char(10, row), f[3]);
      for (int col = 11; col <= 14; ++col) EXPECT_EQ(Char(col, row), ' ');
      EXPECT_EQ(Char(15, row), f[4]);
    }
    EXPECT_EQ(Char(10, 8), f[5]);
    for (int col = 11; col <= 14; ++col) EXPECT_EQ(Char(col, 8), f[6]);
    EXPECT_EQ(Char(15, 8), f[7]);
    for (const Cell& cell : Rect(10, 15, 5, 8))
      EXPECT_EQ(Attr(cell.first, cell.second), WindowAttr);
    // One cell just beyond each of the four sides: right, left, below and above.
    EXPECT_TRUE(Untouched(16, 5) && Untouched(9, 5) && Untouched(10, 9) && Untouched(10, 4));

    // The separator replaces the side lines on its row with the joints. Its line is the single 196
    // whatever the style, even where the frame itself is blank.
    DrawSeparator(m.cx, w, 10, 7, 4, c.style);
    EXPECT_EQ(Char(10, 7), c.joints[0]);
    for (int col = 11; col <= 14; ++col) EXPECT_EQ(Char(col, 7), 196);
    EXPECT_EQ(Char(15, 7), c.joints[1]);
    EXPECT_EQ(Attr(12, 7), WindowAttr);
    EXPECT_TRUE(Untouched(16, 7));
  }
}

TEST_F(WindowTest, WithoutFillOnlyTheFrameIsDrawn) {
  DrawWindow(m.cx, w, 10, 5, 4, 2, 1, false);
  for (const Cell& cell : Rect(11, 14, 6, 7)) EXPECT_TRUE(Untouched(cell.first, cell.second));
  EXPECT_EQ(Char(10, 6), 179);
  EXPECT_EQ(Char(15, 7), 179);
  EXPECT_EQ(Char(15, 8), 217);
}

TEST_F(WindowTest, LeavesTheWindowColoursAndTheFullTextWindow) {
  // A starting value unlike the window's attribute, so the check below proves that drawing set it.
  m.cx.crt.TextAttribute = 0x4F;
  DrawWindow(m.cx, w, 10, 5, 20, 3, 2, true);
  EXPECT_EQ(m.cx.crt.TextAttribute, WindowAttr);
  EXPECT_EQ(m.cx.crt.WindowLastColumn(), 79);
  EXPECT_EQ(m.cx.crt.WindowLastRow(), 24);
}

// The driver's show counter is 0 while the pointer is visible and drops by one for each hide.
// Drawing has to leave it balanced, both for a visible pointer and for one the caller has already
// hidden.
TEST_F(WindowTest, DrawingLeavesThePointerAsItWas) {
  InitMouse(m.cx, m.cx.mouse.EventBlock);
  ASSERT_TRUE(m.cx.mouse.MousePresent);
  DrawWindow(m.cx, w, 10, 5, 20, 3, 2, true);
  DrawSeparator(m.cx, w, 10, 6, 20, 2);
  EXPECT_EQ(m.pc.mouse.ShowCounter(), 0);

  HideMouse(m.cx, m.cx.mouse.EventBlock);
  DrawWindow(m.cx, w, 10, 5, 20, 3, 2, false);
  DrawSeparator(m.cx, w, 10, 6, 20, 2);
  EXPECT_EQ(m.pc.mouse.ShowCounter(), -1);
}

struct TitleCase {
  std::uint8_t width;
  const char* title;
  int column;  // 0: not drawn
};

TEST_F(WindowTest, TitleIsCentredOrNotDrawnAtAll) {
  // A title is drawn only with at least two free cells in the top line. For width 20 and four
  // letters, (20 - 4) / 2 = 8 cells go before it, and 11 + 8 gives column 19. For width 21 and
  // three letters the odd half is dropped: 18 / 2 = 9, column 20. Four letters in width 5 leave
  // one free cell, so the plain line stays.
  const TitleCase cases[] = {
      {20, "ABCD", 19}, {21, "ABC", 20}, {5, "ABC", 12}, {5, "ABCD", 0}, {4, "ABCD", 0}, {6, "", 0},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << int(c.width) << " title " << c.title);
    FillScreen();
    SetTitle(w, c.title);
    DrawWindow(m.cx, w, 10, 5, c.width, 1, 1, true);
    // Row text counts from 0, so the frame's column 10 is index 9, and the two extra characters
    // are the corners.
    const std::string top = m.Row(5).substr(9, c.width + 2);
    std::string frame = "\xDA" + std::string(c.width, '\xC4') + "\xBF";
    if (c.column != 0)
      frame.replace(static_cast<std::size_t>(c.column - 10), std::string(c.title).size(), c.title);
    EXPECT_EQ(top, frame);
  }
}

TEST_F(WindowTest, TitleColoursApplyOnlyWhenBothAreSet) {
  SetTitle(w, "Hi");
  DrawWindow(m.cx, w, 10, 5, 10, 1, 1, true);  // title at column 15
  EXPECT_EQ(Attr(15, 5), WindowAttr);

  // Foreground 14 on background 4 makes 4 * 16 + 14 = 0x4E. Only the two title cells take it;
  // column 17 is frame again.
  SetTitleColours(w.Colours, 14, 4);
  DrawWindow(m.cx, w, 10, 5, 10, 1, 1, true);
  EXPECT_EQ(Attr(15, 5), 0x4E);
  EXPECT_EQ(Attr(16, 5), 0x4E);
  EXPECT_EQ(Attr(17, 5), WindowAttr);

  // With one of the pair unset, the title goes back to the window's own attribute.
  SetTitleColours(w.Colours, 14, TitleNotSet);
  DrawWindow(m.cx, w, 10, 5, 10, 1, 1, true);
  EXPECT_EQ(Attr(15, 5), WindowAttr);
}

TEST_F(WindowTest, SetTitleCutsAtSeventy) {
  SetTitle(w, std::string(100, 'T'));
  EXPECT_EQ(w.Title.size(), 70u);
}

TEST_F(WindowTest, FilledShadowIsABandRightOfAndBelowTheFrame) {
  SetShadow(w, true);
  DrawWindow(m.cx, w, 10, 5, 6, 2, 2, true);  // frame: columns 10..17, rows 5..8
  // The band is two columns wide on the right and starts one row below the top. Below the frame it
  // starts two columns in, at 10 + 2 = 12, and ends at 17 + 2 = 19.
  EXPECT_EQ(ShadowCells(), Rect(18, 19, 6, 8) | Rect(12, 19, 9, 9));
  EXPECT_EQ(Char(18, 6), '.');  // a shadow keeps the characters under it
  EXPECT_EQ(Char(12, 9), '.');
  EXPECT_FALSE(w.Shadow);
}

TEST_F(WindowTest, UnfilledShadowDarkensTheFirstInsideRow) {
  SetShadow(w, true);
  DrawWindow(m.cx, w, 10, 5, 6, 2, 2, false);  // frame: columns 10..17, rows 5..8
  // Here each line casts its own shadow, two columns right and one row down. The top line's would
  // cover columns 12 to 19 of row 6, but the right edge is drawn at column 17. The left edge's
  // falls on column 12 in rows 7 and 8, and the bottom line covers the second of these.
  const std::set<Cell> expected = Rect(12, 16, 6, 6) | Rect(18, 19, 6, 6) |    // the top line's
                                  std::set<Cell>{{12, 7}, {19, 7}, {19, 8}} |  // the edges'
                                  Rect(12, 19, 9, 9);                          // the bottom line's
  EXPECT_EQ(ShadowCells(), expected);
  EXPECT_EQ(Char(13, 6), '.');
}

TEST_F(WindowTest, ShadowLastsForOneDrawing) {
  SetShadow(w, true);
  DrawWindow(m.cx, w, 10, 5, 6, 2, 2, true);
  EXPECT_FALSE(ShadowCells().empty());
  // Wipes the first shadow, so any shadow cell found afterwards must come from the second drawing,
  // for which none was asked.
  FillScreen();
  DrawWindow(m.cx, w, 10, 5, 6, 2, 2, true);
  EXPECT_TRUE(ShadowCells().empty());
}

TEST_F(WindowTest, HeightZeroPutsTheBottomLineRightUnderTheTop) {
  // Puts the cursor away from the window, so that a clear of the inside would be noticed by its
  // moving.
  m.cx.crt.GotoXY(30, 20);
  DrawWindow(m.cx, w, 10, 5, 4, 0, 1, true);
  EXPECT_EQ(m.Row(5).substr(9, 6), "\xDA\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(m.Row(6).substr(9, 6), "\xC0\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(m.Row(7), std::string(80, '.'));
  // Nothing was cleared, so the console cursor did not move to a cleared window.
  EXPECT_EQ(m.cx.crt.WhereX(), 30);
  EXPECT_EQ(m.cx.crt.WhereY(), 20);
}

TEST_F(WindowTest, WidthSeventyNineLosesTheRightFrame) {
  // The right edge would belong in column 1 + 79 + 1 = 81. In video memory that is column 1 of the
  // next row, so it must be dropped, not written.
  DrawWindow(m.cx, w, 1, 5, 79, 2, 2, true);
  EXPECT_EQ(m.Row(5), "\xC9" + std::string(79, '\xCD'));
  EXPECT_EQ(m.Row(6), "\xBA" + std::string(79, ' '));
  EXPECT_EQ(m.Row(8), "\xC8" + std::string(79, '\xCD'));
  EXPECT_EQ(m.Row(9), std::string(80, '.'));  // nothing ran over onto the next row
}

TEST_F(WindowTest, WideUnfilledWindowLeavesNoStrayEdgeInside) {
  // The right edge would fall in column 82, which in video memory is column 2 of the next row,
  // inside the window.
  DrawWindow(m.cx, w, 1, 5, 80, 2, 2, false);
  for (const Cell& cell : Rect(2, 80, 6, 7)) EXPECT_TRUE(Untouched(cell.first, cell.second));
  EXPECT_EQ(m.Row(8), "\xC8" + std::string(79, '\xCD'));
}

TEST_F(WindowTest, WindowPartlyOffTheScreenClearsOnlyItsOwnInside) {
  const std::string before = Screen();
  SetShadow(w, true);
  // The frame would reach column 70 + 20 + 1 = 91 and row 20 + 10 + 1 = 31, so drawing, saving and
  // restoring all have to stop at the screen's limits.
  OpenWindow(m.cx, w, 70, 20, 20, 10, 2, true);
  EXPECT_EQ(Char(70, 20), 201);
  EXPECT_EQ(Char(80, 21), ' ');
  for (const Cell& cell : Rect(1, 69, 1, 19)) EXPECT_TRUE(Untouched(cell.first, cell.second));
  EXPECT_EQ(m.cx.crt.WindowLastColumn(), 79);
  EXPECT_EQ(m.cx.crt.WindowLastRow(), 24);
  CloseWindow(m.cx, w);
  EXPECT_EQ(Screen(), before);
}

TEST_F(WindowTest, WindowBeyondTheEndOfVideoMemoryWritesNothingOutsideIt) {
  const std::string before = Screen();
  SetShadow(w, true);
  // Row 45 starts at cell 44 * 80 = 3520, past the 2000 cells of a 25-row screen, so no part of
  // the window may show.
  OpenWindow(m.cx, w, 60, 45, 60, 20, 3, true);
  DrawSeparator(m.cx, w, 60, 48, 60, 3);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(m.Row(row), std::string(80, '.'));
  CloseWindow(m.cx, w);
  EXPECT_EQ(Screen(), before);
}

TEST_F(WindowTest, OpenAndCloseRestoreTheFrameAndShadowArea) {
  const std::string before = Screen();
  SetTitle(w, "Box");
  SetShadow(w, true);
  OpenWindow(m.cx, w, 5, 3, 10, 4, 2, true);
  EXPECT_FALSE(m.cx.screen.SaveStackEmpty);
  CloseWindow(m.cx, w);
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(m.cx.screen.SaveStackEmpty);
}

// Closing takes the area saved last, whichever window is passed. Neither drawing call saves
// anything, so closing w brings back what lay under the other window. The saved area has room for
// a shadow even though none was set: the frame ends at column 16 and row 8, and two columns and
// one row are added.
TEST_F(WindowTest, CloseAfterDrawOnlyRestoresTheEarlierOpenedArea) {
  Window opened;
  InitWindow(m.cx, opened);
  OpenWindow(m.cx, opened, 5, 3, 10, 4, 1, true);  // saves columns 5..18, rows 3..9

  DrawWindow(m.cx, w, 40, 10, 10, 3, 2, true);
  DrawWindowWithArea(m.cx, w, 40, 16, 10, 3, 2, true);
  CloseWindow(m.cx, w);

  for (const Cell& cell : Rect(5, 18, 3, 9)) EXPECT_TRUE(Untouched(cell.first, cell.second));
  EXPECT_EQ(Char(40, 10), 201);  // the drawn-only windows stay
  EXPECT_EQ(Char(40, 16), 201);
  EXPECT_TRUE(m.cx.screen.SaveStackEmpty);
}

TEST_F(WindowTest, DrawWindowWithAreaSetsTheZoneToTheFrame) {
  // The zone includes the frame: 10 + 20 + 1 = 31 and 5 + 6 + 1 = 12. Nothing is saved, so this
  // window has no area of its own to restore.
  DrawWindowWithArea(m.cx, w, 10, 5, 20, 6, 1, true);
  EXPECT_EQ(w.Mouse.ZoneFirstColumn, 10);
  EXPECT_EQ(w.Mouse.ZoneLastColumn, 31);
  EXPECT_EQ(w.Mouse.ZoneFirstRow, 5);
  EXPECT_EQ(w.Mouse.ZoneLastRow, 12);
  EXPECT_TRUE(m.cx.screen.SaveStackEmpty);
}

TEST_F(WindowTest, InitWindowResetsTheRecord) {
  SetTitle(w, "Old");
  SetShadow(w, true);
  // Changes the colours, title and shadow first, so that the checks fail if InitWindow leaves any
  // of them standing.
  SetWindowColours(w.Colours, 1, 2);
  InitWindow(m.cx, w);
  ColourSet scheme;
  ApplyColourScheme(m.cx, scheme);
  EXPECT_EQ(w.Colours, scheme);
  EXPECT_TRUE(w.Title.empty());
  EXPECT_FALSE(w.Shadow);
  EXPECT_EQ(w.ScreenCols, 80);
  EXPECT_EQ(w.ScreenRows, 25);
}

// Needs its own machine, because the row count is passed when the machine is constructed and the
// fixture builds its machine with the defaults.
TEST(WindowOnTallScreen, RecordsTheFullTextWindow) {
  TestMachineOptions options;
  options.rows = 50;
  TestMachine m(options);
  Window w;
  InitWindow(m.cx, w);
  EXPECT_EQ(w.ScreenCols, 80);
  EXPECT_EQ(w.ScreenRows, 50);

  // The clear of the inside gives the whole tall screen back as the text window.
  DrawWindow(m.cx, w, 10, 40, 20, 5, 1, true);
  EXPECT_EQ(m.cx.crt.WindowLastRow(), 49);
}

// The screen around one framed, titled, shadowed window: characters in UTF-8, then a map of the
// attributes (. background, W window, s shadow).
TEST_F(WindowTest, GoldenFramedTitledShadowedWindow) {
  SetTitle(w, "Golden");
  SetShadow(w, true);
  // The frame covers columns 3 to 20 and rows 2 to 6, and the shadow reaches column 22 and row 7.
  // The 24 by 8 cells compared below therefore include a margin of background all round.
  OpenWindow(m.cx, w, 3, 2, 16, 3, 2, true);
  DrawSeparator(m.cx, w, 3, 4, 16, 2);

  std::ostringstream shown;
  for (int row = 1; row <= 8; ++row) shown << Cp437ToUtf8(m.Row(row).substr(0, 24)) << '\n';
  shown << '\n';
  for (int row = 1; row <= 8; ++row) {
    for (int column = 1; column <= 24; ++column) {
      const std::uint8_t a = Attr(column, row);
      // Any other attribute becomes a question mark, so an unexpected colour shows up in the
      // comparison.
      shown << (a == Background ? '.' : a == WindowAttr ? 'W' : a == ShadowAttr ? 's' : '?');
    }
    shown << '\n';
  }

  // Three steps up from this source file lead to the tests directory. The path comes from compile
  // time, so the sources must still be reachable from where the test runs.
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                    "golden" / "window_framed.txt";
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(shown.str(), expected.str());
}

}  // namespace

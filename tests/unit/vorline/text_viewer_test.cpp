// The text viewer on the sim console: the window, sideways scrolling and HOffset, search, the ways
// out, and the lines given back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/pc_keys.h"
#include "platform/pc/pc.h"
#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/system.h"
#include "vorline/viewer.h"

namespace {

// The viewer as Get Dir_Info uses it: text from column 11, frame top on row 5, 7 rows of 60.
struct Viewer : ::testing::Test {
  TestMachine m;
  std::unique_ptr<TextViewer> viewer = std::make_unique<TextViewer>();

  void SetUp() override { StartToolkit(m.cx); }
  void Show(const std::string& name = "C:\\INFO.TXT") {
    ShowTextFile(m.cx, *viewer, name, 11, 5, 7, 60);
  }
  // What the viewer showed while it waited last (the screen under it is back by now).
  std::string Shown(int column, int row, int count) const {
    std::string text;
    for (int c = column; c < column + count; ++c)
      text += static_cast<char>(m.console.LastFrame().Char(c - 1, row - 1));
    return text;
  }
  std::string Screen() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += m.Row(row);
    return all;
  }
};

TEST_F(Viewer, AMissingFileGivesNoFileAndDrawsNothing) {
  std::string before = Screen();
  Show("C:\\NONE.TXT");
  EXPECT_EQ(viewer->Result.view(), "NoFile");
  EXPECT_EQ(Screen(), before);
}

TEST_F(Viewer, WindowShowsTheFileUnderItsNameAndLeavesNothingBehind) {
  m.WriteFile("INFO.TXT", "First line\r\nSecond line\r\n");
  const std::size_t freeBefore = m.pc.memory.LargestFreeBlock();
  const std::string before = Screen();
  m.console.Key(Scan::Down).Step(10).Enter();
  Show();
  EXPECT_EQ(Shown(10, 5, 1), "\xDA");  // frame corner at (column - 1, row)
  EXPECT_EQ(Shown(71, 13, 1), "\xD9");
  EXPECT_NE(Shown(1, 5, 80).find("C:\\INFO.TXT"), std::string::npos);
  EXPECT_EQ(Shown(11, 6, 11), "First line ");
  EXPECT_EQ(Shown(11, 7, 11), "Second line");
  EXPECT_EQ(viewer->Result.view(), "Second line");
  EXPECT_EQ(viewer->HOffset, 1);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(m.pc.memory.LargestFreeBlock(), freeBefore);
  EXPECT_EQ(viewer->LineCount, 0);
}

TEST_F(Viewer, SidewaysScrollingStopsAtTheLongestLine) {
  const std::string wide = "0123456789" + std::string(60, 'w') + "END";  // 73 characters
  struct Case {
    const char* name;
    std::string contents;
    std::function<void(SimConsole&)> keys;
    std::string result;
    int hOffset;
  } cases[] = {
      {"short lines do not scroll", "short\r\nlines\r\n",
       [](SimConsole& c) { c.Key(Scan::Right).Key(Scan::Right).Enter(); }, "short", 1},
      {"five to the right", wide + "\r\n",
       [](SimConsole& c) {
         for (int i = 0; i < 5; ++i) c.Key(Scan::Right);
         c.Enter();
       },
       wide, 6},
      // 14: the line's last character, its 73rd, in the window's last column.
      {"Ctrl+Right to the end", wide + "\r\n",
       [](SimConsole& c) { c.Key(Scan::CtrlRight).Step(10).Enter(); }, wide, 14},
      {"Right stops there too", wide + "\r\n",
       [](SimConsole& c) {
         for (int i = 0; i < 30; ++i) c.Key(Scan::Right);
         c.Step(10).Enter();
       },
       wide, 14},
      {"Esc gives nothing", wide + "\r\n", [](SimConsole& c) { c.Esc(); }, "", 1},
      // Its scan code is Esc's code, but Alt+] leaves with the line as Alt with any key does.
      {"Alt+] gives the line", "short\r\n", [](SimConsole& c) { c.Alt(']'); }, "short", 1},
      {"an empty file", "", [](SimConsole& c) { c.Enter(); }, "", 1},
  };
  for (const Case& c : cases) {
    m.WriteFile("INFO.TXT", c.contents);
    c.keys(m.console);
    Show();
    EXPECT_EQ(viewer->Result.view(), c.result) << c.name;
    EXPECT_EQ(viewer->HOffset, c.hOffset) << c.name;
    if (c.hOffset == 14) {
      EXPECT_EQ(Shown(67, 6, 4), "wEND") << c.name;
    }
  }
}

TEST_F(Viewer, ASearchMatchBeyondTheWindowScrollsItIntoView) {
  m.WriteFile("INFO.TXT", "nothing here\r\n" + std::string(70, '.') + "needle\r\n");
  m.cx.listSearch.SearchText = "needle";
  m.console.Ctrl('l').Enter();
  Show();
  EXPECT_EQ(viewer->Result.view(), std::string(70, '.') + "needle");
  EXPECT_EQ(viewer->HOffset, 71 + 6 - 60);  // the match ends at the right edge
}

TEST_F(Viewer, AClickOutsideTheWindowGivesTheCurrentLine) {
  m.WriteFile("INFO.TXT", "one\r\ntwo\r\nthree\r\n");
  m.console.Key(Scan::Down).Key(Scan::Down).Step(10).Click(5, 20);
  Show();
  EXPECT_EQ(viewer->Result.view(), "three");
}

TEST_F(Viewer, LinesOfControlCharactersAndTabsReachTheScreenAsCells) {
  m.WriteFile("INFO.TXT", std::string("\x1b[2J\tA\0B\r\n", 9));
  m.console.Step(10).Enter();
  Show();
  EXPECT_EQ(viewer->Result.view(), std::string("\x1b[2J\tA\0B", 8));
  EXPECT_EQ(Shown(11, 6, 8), std::string("\x1b[2J\tA\0B", 8));
}

}  // namespace

namespace {

// A right double click on a blank asks for the text in the finder; the match beyond the window
// scrolls into view and HOffset reports it.
TEST_F(Viewer, TheFinderSearchesFromARightDoubleClickOnABlank) {
  m.WriteFile("INFO.TXT", "a  b\r\nnothing\r\n" + std::string(70, '.') + "needle\r\n");
  m.console.Step(10)
      .Click(13, 6, 2)
      .Click(13, 6, 2)
      .Step(100)
      .Type("needle")
      .Enter()
      .Step(10)
      .Enter();
  Show();
  EXPECT_EQ(viewer->Result.view(), std::string(70, '.') + "needle");
  EXPECT_EQ(viewer->HOffset, 71 + 6 - 60);
  EXPECT_EQ(m.cx.listSearch.SearchText.view(), "needle");
}

}  // namespace

namespace {

// A path too long for the frame is shortened in the title, so the file shown is always named.
TEST_F(Viewer, ALongPathIsShortenedInTheTitle) {
  const std::string first(26, 'F'), second(31, 'S');
  m.WriteFile(first + "/" + second + "/INFO.TXT", "line\r\n");
  const std::string path = "C:\\" + first + "\\" + second + "\\INFO.TXT";
  ASSERT_EQ(path.size(), 70u);
  m.console.Step(10).Enter();
  Show(path);
  EXPECT_EQ(viewer->Result.view(), "line");
  const std::string title = Shown(10, 5, 62);
  EXPECT_NE(title.find("C:\\" + first + "\\..."), std::string::npos) << title;
  EXPECT_NE(title.find("...SS"), std::string::npos) << title;
  EXPECT_NE(title.find("S\\INFO.TXT"), std::string::npos) << title;
}

// A pattern shows the file it finds, under that file's own name; a directory is no file.
TEST_F(Viewer, APatternShowsTheFileItFindsAndADirectoryIsNone) {
  m.WriteFile("GAME.NFO", "From the pattern\r\n");
  m.WriteFile("DOCS.TXT/inside", "");
  m.console.Step(10).Enter();
  Show("C:\\*.NFO");
  EXPECT_EQ(viewer->Result.view(), "From the pattern");
  EXPECT_NE(Shown(10, 5, 62).find("C:\\GAME.NFO"), std::string::npos) << Shown(10, 5, 62);
  const std::string before = Screen();
  Show("C:\\DOCS.TXT");
  EXPECT_EQ(viewer->Result.view(), "NoFile");
  EXPECT_EQ(Screen(), before);
}

// Without a mouse the search runs from the keyboard: F7 asks for the text in the finder (it
// opens with a blank, as after a right double click on one), Shift+F7 finds the next match.
TEST(ViewerWithoutMouse, F7AsksForTheTextAndShiftF7FindsTheNext) {
  TestMachineOptions options;
  options.mouse = false;
  TestMachine m(options);
  StartToolkit(m.cx);
  m.WriteFile("INFO.TXT", "one\r\nneedle A\r\ntwo\r\nneedle B\r\nthree\r\n");
  auto viewer = std::make_unique<TextViewer>();
  m.console.Key(Scan::F7).Step(10).Type("needle").Enter().Step(10).Enter();
  ShowTextFile(m.cx, *viewer, "C:\\INFO.TXT", 11, 5, 7, 60);
  EXPECT_EQ(viewer->Result.view(), "needle A");
  EXPECT_EQ(m.cx.listSearch.SearchText.view(), "needle");
  constexpr std::uint8_t ShiftF7 = PcKeys::FunctionKey(7).shift;
  m.console.Key(Scan::Down).Key(ShiftF7, ShiftFlag::LeftShift).Step(10).Enter();
  ShowTextFile(m.cx, *viewer, "C:\\INFO.TXT", 11, 5, 7, 60);
  EXPECT_EQ(viewer->Result.view(), "needle B");
}

}  // namespace

// vorline and setup in the terminals users have: one row short of the PC's screen (80x24, the
// size most terminals open with), a bracketed paste, the mouse wheel, and the PC's own colours in
// a terminal that shows direct colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e_support/program_end.h"
#include "e2e_support/scratch_files.h"
#include "e2e_support/terminal_harness.h"

namespace {

namespace fs = std::filesystem;

const std::string Tetris = " X M S HD D 10 [Tetris" + std::string(53, ' ');

// vorline in a directory of its own below the drive's root, in a terminal of the given size.
struct VorlineIn {
  TerminalHarness h;
  fs::path dir;
  explicit VorlineIn(int rows = 25) : h(80, rows), dir(fs::path(h.Directory()) / "games") {
    fs::create_directories(dir);
  }
  ::testing::AssertionResult Start() {
    if (!h.Start(BuiltProgram("vorline"), {}, {}, dir.string())) {
      return ::testing::AssertionFailure() << h.Error();
    }
    if (!h.WaitForText("Get Dir_Info") || !h.WaitForSilence()) {
      return ::testing::AssertionFailure() << h.ScreenText();
    }
    return ::testing::AssertionSuccess();
  }
  void Keys(std::string_view keys) {
    h.SendKeys(keys);
    ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
  }
  std::string DirLine() const { return ReadAll(dir / "VOR_DIF.INF"); }
};

// The form uses rows 3 to 23 (and a shadow of blanks on row 24): an 80x24 terminal shows it whole.
// Made too small, the notice asks for the rows the form needs; keys typed there are dropped, and
// Esc leaves the program as Cancel does.
TEST(Terminals, VorlineRunsIn80x24AndItsNoticeCanBeLeft) {
  VorlineIn v(24);
  WriteAll(v.dir / "VOR_DIF.INF", Tetris);
  ASSERT_TRUE(v.Start());
  EXPECT_FALSE(v.h.ScreenContains("Please make")) << v.h.ScreenText();
  EXPECT_TRUE(v.h.ScreenContains("Tetris")) << v.h.ScreenText();
  ASSERT_NO_FATAL_FAILURE(v.Keys("new remark"));
  EXPECT_TRUE(v.h.ScreenContains("new remark")) << v.h.ScreenText();

  v.h.Resize(80, 20);
  ASSERT_TRUE(v.h.WaitForText("Please make the terminal at least 80 x 23")) << v.h.ScreenText();
  ASSERT_NO_FATAL_FAILURE(v.Keys("x\x1b[<0;10;6M\x1b[<0;10;6m"));
  v.h.Resize(80, 24);
  ASSERT_TRUE(v.h.WaitForText("Get Dir_Info")) << v.h.ScreenText();
  ASSERT_TRUE(v.h.WaitForSilence());
  EXPECT_TRUE(v.h.ScreenContains("new remark ")) << v.h.ScreenText();
  EXPECT_FALSE(v.h.ScreenContains("new remarkx")) << v.h.ScreenText();

  v.h.Resize(79, 24);
  ASSERT_TRUE(v.h.WaitForText("Please make the terminal at least 80 x 23")) << v.h.ScreenText();
  v.h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(v.h, 0));
  EXPECT_EQ(v.DirLine(), Tetris);  // nothing written, as after Cancel
}

// setup's screens use rows 4 to 24: an 80x24 terminal shows them; Ctrl+C at the notice leaves.
TEST(Terminals, SetupRunsIn80x24AndCtrlCAtTheNoticeLeaves) {
  TerminalHarness h(80, 24);
  const fs::path source = fs::path(h.Directory()) / "cd", c = fs::path(h.Directory()) / "c";
  WriteAll(source / "VOR.EXE", "browser");
  fs::create_directories(c);
  ASSERT_TRUE(h.Start(BuiltProgram("setup"), {},
                      {"VOR_DRIVES=C=" + c.string() + ";D=" + source.string() + ":cdrom"},
                      source.string()))
      << h.Error();
  ASSERT_TRUE(h.WaitForText("Install Vor on Harddisk?")) << h.ScreenText();
  ASSERT_TRUE(h.WaitForSilence());
  EXPECT_TRUE(h.ScreenContains("Source and releases")) << h.ScreenText();  // row 24
  h.Resize(80, 23);
  ASSERT_TRUE(h.WaitForText("Please make the terminal at least 80 x 24")) << h.ScreenText();
  h.SendKeys("\x03");
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0));
  EXPECT_TRUE(fs::is_empty(c));
}

// A paste is text, not keys: its line end is a blank in the remark rather than Enter leaving the
// field, and the form stays open.
TEST(Terminals, ATwoLinePasteLandsInTheRemarkAsOneLine) {
  VorlineIn v;
  ASSERT_TRUE(v.Start());
  EXPECT_EQ(v.h.PrivateMode(2004), true);
  ASSERT_NO_FATAL_FAILURE(v.Keys("\x1b[200~first line\r\nsecond line\x1b[201~"));
  EXPECT_TRUE(v.h.ScreenContains("first line second line")) << v.h.ScreenText();
  EXPECT_TRUE(v.h.ScreenContains("Get Dir_Info")) << v.h.ScreenText();
  ASSERT_NO_FATAL_FAILURE(v.Keys("!\x1bo"));  // typing goes on after it; Alt+O
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(v.h, 0));
  EXPECT_EQ(v.h.PrivateMode(2004), false);
  EXPECT_EQ(v.DirLine().substr(15, 24), "[first line second line!");
}

// The wheel moves the viewer's bar by lines, as its arrow marks do.
TEST(Terminals, TheWheelScrollsTheViewer) {
  VorlineIn v;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Line number " + std::to_string(i) + "\r\n";
  WriteAll(v.dir / "FILE_ID.DIZ", text);
  ASSERT_TRUE(v.Start());
  ASSERT_NO_FATAL_FAILURE(v.Keys("\x1bg"));  // Alt+G
  const auto first = v.h.FindText("Line number 0");
  ASSERT_TRUE(first.has_value()) << v.h.ScreenText();
  for (int i = 0; i < 12; ++i) v.h.SendMouseWheel(false, first->first, first->second);
  ASSERT_TRUE(v.h.WaitForSilence());
  EXPECT_TRUE(v.h.ScreenContains("Line number 12")) << v.h.ScreenText();
  EXPECT_FALSE(v.h.ScreenContains("Line number 0 ")) << v.h.ScreenText();
  for (int i = 0; i < 2; ++i) v.h.SendMouseWheel(true, first->first, first->second);
  ASSERT_NO_FATAL_FAILURE(v.Keys("\r"));  // the bar's line becomes the remark
  ASSERT_NO_FATAL_FAILURE(v.Keys("\x1bo"));
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(v.h, 0));
  EXPECT_EQ(v.DirLine().substr(15, 15), "[Line number 10");
}

// libvterm keeps direct colours: the untouched remark, white on light grey, comes as the PC shows
// it (#FFFFFF on #AAAAAA), not as the terminal's own white and grey.
TEST(Terminals, ThePcColoursReachATerminalThatShowsDirectColours) {
  VorlineIn v;
  ASSERT_TRUE(v.Start());
  const ScreenCell remark = v.h.Cell(11, 6);
  EXPECT_EQ(remark.bgRgb, 0xAAAAAA);
  EXPECT_EQ(remark.fg, 15);
  EXPECT_EQ(remark.fgRgb, -1);  // white is in the 256 colours as it is: the shorter form
  ASSERT_NO_FATAL_FAILURE(v.Keys("\x1b"));
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(v.h, 0));
}

}  // namespace

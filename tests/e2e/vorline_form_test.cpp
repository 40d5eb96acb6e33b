// The whole of vorline in the terminal emulator on a scratch drive: the attribute form as the
// layout puts it, typing and the buttons, the option groups by keyboard and mouse, Get Dir_Info
// with the viewer in the directory and above it, and what is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "e2e_support/program_end.h"
#include "e2e_support/terminal_harness.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteAll(const std::string& path, const std::string& contents) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}
std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

const std::string Tetris = " X M S HD D 10 [Tetris" + std::string(53, ' ');

struct VorlineRun : ::testing::Test {
  TerminalHarness h;
  std::string dir;  // where vorline starts

  // Starts vorline in a directory below the drive's root and waits for the form.
  void Start(const std::string& relative = "games/tetris") {
    dir = h.Directory() + "/" + relative;
    fs::create_directories(dir);
    ASSERT_TRUE(h.Start(BuiltProgram("vorline"), {}, {}, dir)) << h.Error();
    ASSERT_TRUE(h.WaitForText("Get Dir_Info")) << h.ScreenText();
    ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
  }
  void Keys(std::string_view keys) {
    h.SendKeys(keys);
    ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
  }
  std::string DirLine() { return ReadAll(dir + "/VOR_DIF.INF"); }
  void EndsWithStatusZero() { ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0)); }
};

// The form's text rows and the attributes that tell its parts apart, against the golden file.
TEST_F(VorlineRun, FormIsDrawnAsTheLayoutPutsIt) {
  WriteAll(h.Directory() + "/games/tetris/VOR_DIF.INF", Tetris);
  Start();
  std::ostringstream shown;
  for (int row = 2; row <= 25; ++row) {
    std::string text = h.RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    shown << text << '\n';
  }
  const auto path = fs::path(__FILE__).parent_path().parent_path() / "golden" / "vorline_form.txt";
  // VOR_UPDATE_GOLDEN=1 writes the screen as the new golden file, to be checked by eye.
  if (std::getenv("VOR_UPDATE_GOLDEN") != nullptr) std::ofstream(path) << shown.str();
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(shown.str(), expected.str());
  // The remark field is the edit line, untouched: its own colours, the cursor in its first column.
  EXPECT_EQ(h.Cursor().row, 6);
  EXPECT_EQ(h.Cursor().column, 11);
  EXPECT_NE(h.Cell(11, 6).bg, h.Cell(11, 4).bg);
  Keys("\x1b");
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), Tetris);  // unchanged, so not written again
}

TEST_F(VorlineRun, ATypedRemarkIsWrittenOnOkAndNotOnCancel) {
  Start();
  Keys("New remark");
  Keys("\x1bo");  // Alt+O
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + Blanks(13) + " [New remark" + Blanks(49));
  EXPECT_EQ(DirLine().size(), 75u);

  TerminalHarness again;  // in the root of a drive of its own, without VOR_DIF.INF
  ASSERT_TRUE(again.Start(BuiltProgram("vorline"))) << again.Error();
  ASSERT_TRUE(again.WaitForText("Get Dir_Info"));
  ASSERT_TRUE(again.WaitForSilence());
  again.SendKeys("Other remark");
  ASSERT_TRUE(again.WaitForSilence());
  again.SendKeys(
      "\x1b"
      "c");  // Alt+C
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(again, 0));
  EXPECT_FALSE(fs::exists(again.Directory() + "/VOR_DIF.INF"));
}

TEST_F(VorlineRun, OptionGroupsByKeyboard) {
  WriteAll(h.Directory() + "/games/tetris/VOR_DIF.INF", Tetris);
  Start();
  Keys("\t");                   // Valuation, bar on 10
  Keys("\x1b[A\x1b[A\x1b[A ");  // up to 7, chosen
  Keys("\t \x1b[B\x1b[B ");     // Other: Directory inspected off, Sound present off
  Keys("\t\x1b[B\x1b[B ");      // Operating system: from Dos program down to Dos&Windows
  Keys("\t\x1b[A ");            // Runs where: from hard disk up to "-"
  Keys("\t\r");                 // OK has the focus
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + std::string("  M      B  7") + " [Tetris" + Blanks(53));
}

TEST_F(VorlineRun, OptionGroupsByMouse) {
  Start("games/doom");
  Keys("Doom");
  // A click into a group gives it the focus; a double click on an item then chooses it. The
  // pauses keep the clicks apart from the double click.
  auto choose = [&](int column, int row) {
    h.SendClick(MouseButton::Left, column, row);
    ASSERT_TRUE(h.WaitForSilence(500)) << h.ScreenText();
    h.SendClick(MouseButton::Left, column, row);
    h.SendClick(MouseButton::Left, column, row);
    ASSERT_TRUE(h.WaitForSilence(500)) << h.ScreenText();
  };
  choose(48, 18);  // Runs where: "Runs from Cdrom"
  choose(48, 12);  // Other: "Sound present"
  choose(16, 18);  // Operating system: "Windows program"
  // OK, pressed and released a moment later as a hand does.
  h.SendMousePress(MouseButton::Left, 20, 21);
  ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
  h.SendMouseRelease(MouseButton::Left, 20, 21);
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + std::string("    S CD W   ") + " [Doom" + Blanks(55));
}

TEST_F(VorlineRun, GetDirInfoPicksTheSeenPartOfALine) {
  const std::string wide =
      "Falling-blocks-game-with-music-and-sound-for-one-or-two-players-at-once";
  WriteAll(h.Directory() + "/games/tetris/FILE_ID.DIZ", "Tetris 2.0\r\nABCDEFGHIJ" + wide + "\r\n");
  WriteAll(h.Directory() + "/games/tetris/README.TXT", "not this one\r\n");
  Start();
  Keys("\x1bg");  // Alt+G
  // Titled with the file's own name, not the name it was looked for by.
  ASSERT_TRUE(h.ScreenContains("C:\\games\\tetris\\FILE_ID.DIZ")) << h.ScreenText();
  ASSERT_TRUE(h.ScreenContains("Tetris 2.0")) << h.ScreenText();
  Keys("\x1b[B");
  for (int i = 0; i < 10; ++i) Keys("\x1b[C");  // ten columns to the right
  Keys("\r");
  // The remark is the line from its eleventh column on, cut to the field's 60 characters.
  EXPECT_TRUE(h.ScreenContains(wide.substr(0, 60))) << h.ScreenText();
  EXPECT_FALSE(h.ScreenContains("ABCDEFGHIJ")) << h.ScreenText();
  Keys("\x1bo");
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + Blanks(13) + " [" + wide.substr(0, 60) + " ");
}

TEST_F(VorlineRun, GetDirInfoLooksHigherAfterTheQuestionAndWritesBelow) {
  WriteAll(h.Directory() + "/a/README.TXT", "From above\r\n");
  Start("a/b");
  Keys("\x1bg");
  ASSERT_TRUE(h.ScreenContains("No Dir_Info file found!")) << h.ScreenText();
  ASSERT_TRUE(h.ScreenContains("C:\\a\\b")) << h.ScreenText();
  EXPECT_GE(h.Bells(), 1);  // the beep before the question
  Keys("\r");               // OK: one level higher
  ASSERT_TRUE(h.ScreenContains("C:\\a\\README.TXT")) << h.ScreenText();
  Keys("\r");
  // A second Get Dir_Info starts where the first ended: no question.
  Keys("\x1bg");
  EXPECT_FALSE(h.ScreenContains("No Dir_Info file found!")) << h.ScreenText();
  ASSERT_TRUE(h.ScreenContains("C:\\a\\README.TXT")) << h.ScreenText();
  Keys("\x1b");  // Esc in the viewer: nothing picked
  Keys("\x1bo");
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + Blanks(13) + " [From above" + Blanks(49));
  EXPECT_FALSE(fs::exists(h.Directory() + "/a/VOR_DIF.INF"));
}

TEST_F(VorlineRun, NothingUpToTheRootSaysSoTwice) {
  Start("x");
  Keys("\x1bg");
  ASSERT_TRUE(h.ScreenContains("No Dir_Info file found!"));
  Keys("\r");
  ASSERT_TRUE(h.ScreenContains("No Dir_Info files found!")) << h.ScreenText();
  Keys("\r");
  ASSERT_TRUE(h.ScreenContains("No Dir_Info file present")) << h.ScreenText();
  Keys("\r");
  Keys("\x1b");
  EndsWithStatusZero();
  EXPECT_FALSE(fs::exists(dir + "/VOR_DIF.INF"));
}

TEST_F(VorlineRun, LinuxAndUtf8InfoFilesOfferTheirLinesOneByOne) {
  WriteAll(h.Directory() + "/demo/FILE_ID.DIZ", "Caf\xc3\xa9 demo\nsecond line\n");
  Start("demo");
  Keys("\x1bg");
  ASSERT_TRUE(h.ScreenContains("Café demo")) << h.ScreenText();
  ASSERT_TRUE(h.ScreenContains("second line")) << h.ScreenText();
  Keys("\r");
  Keys("\x1bo");
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + Blanks(13) + " [Caf\x82 demo" + Blanks(50));
}

TEST_F(VorlineRun, ViewerScrollsThroughALongFile) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Line number " + std::to_string(i) + "\r\n";
  WriteAll(h.Directory() + "/long/FILE_ID.DIZ", text);
  Start("long");
  Keys("\x1bg");
  ASSERT_TRUE(h.ScreenContains("Line number 6")) << h.ScreenText();
  EXPECT_FALSE(h.ScreenContains("Line number 7"));
  Keys("\x1b[6~");  // PgDn: the bar a page further, the page one line on
  EXPECT_TRUE(h.ScreenContains("Line number 7")) << h.ScreenText();
  EXPECT_FALSE(h.ScreenContains("Line number 0")) << h.ScreenText();
  Keys("\x1b[F");  // End
  EXPECT_TRUE(h.ScreenContains("Line number 199")) << h.ScreenText();
  // A double click on a line picks it.
  auto where = h.FindText("Line number 195");
  ASSERT_TRUE(where.has_value());
  h.SendClick(MouseButton::Left, where->first, where->second);
  h.SendClick(MouseButton::Left, where->first, where->second);
  ASSERT_TRUE(h.WaitForSilence());
  Keys("\x1bo");
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + Blanks(13) + " [Line number 195" + Blanks(44));
}

TEST_F(VorlineRun, AFileOfTooManyLinesShowsItsFirst10000AfterOneMessage) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "Row " + std::to_string(i) + "\r\n";
  WriteAll(h.Directory() + "/huge/FILE_ID.DIZ", text);
  Start("huge");
  Keys("\x1bg");
  ASSERT_TRUE(h.ScreenContains("Memory full.")) << h.ScreenText();
  EXPECT_TRUE(h.ScreenContains("Showing only 10000 lines")) << h.ScreenText();
  Keys("\r");
  EXPECT_FALSE(h.ScreenContains("Memory full.")) << h.ScreenText();
  Keys("\x1b[F");  // End
  EXPECT_TRUE(h.ScreenContains("Row 9999 ")) << h.ScreenText();
  EXPECT_FALSE(h.ScreenContains("Row 10000")) << h.ScreenText();
  Keys("\r");
  Keys("\x1bo");
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + Blanks(13) + " [Row 9999" + Blanks(51));
}

// Escape sequences, NULs and other control bytes of a file show as their PC symbols; nothing of
// them reaches the terminal as a command.
TEST_F(VorlineRun, ControlBytesOfAFileShowAsSymbols) {
  WriteAll(h.Directory() + "/bin/FILE_ID.DIZ", std::string("\x1b[2J\x1b]0;title\x07\0\x01"
                                                           "end\r\n",
                                                           19));
  Start("bin");
  Keys("\x1bg");
  ASSERT_TRUE(h.ScreenContains("\u2190[2J\u2190]0;title\u2022 \u263aend")) << h.ScreenText();
  EXPECT_TRUE(h.ScreenContains("Get Dir_Info")) << h.ScreenText();  // the form is still there
  Keys("\x1b");
  Keys("\x1b");
  EndsWithStatusZero();
}

TEST_F(VorlineRun, AnInfoFileThatCannotBeReadSaysSoAndLaterOnesStillRead) {
  // Found, but no file to read, even by root: a link to nothing.
  fs::create_directories(h.Directory() + "/odd");
  fs::create_symlink("missing", h.Directory() + "/odd/FILE_ID.DIZ");
  Start("odd");
  Keys("\x1bg");
  ASSERT_TRUE(h.ScreenContains("cannot be read")) << h.ScreenText();
  Keys("\r");
  EXPECT_FALSE(h.ScreenContains("cannot be read")) << h.ScreenText();
  fs::remove(h.Directory() + "/odd/FILE_ID.DIZ");
  WriteAll(h.Directory() + "/odd/FILE_ID.DIZ", "Readable now\r\n");
  Keys("\x1bg");
  ASSERT_TRUE(h.ScreenContains("Readable now")) << h.ScreenText();
  Keys("\r");
  Keys("\x1bo");
  EndsWithStatusZero();
  EXPECT_EQ(DirLine(), " " + Blanks(13) + " [Readable now" + Blanks(47));
}

// Beside the program, the list of info file names is created once with its default lines.
TEST_F(VorlineRun, TheScanFileIsCreatedBesideTheProgram) {
  fs::create_directories(h.Directory() + "/vor");
  fs::copy_file(BuiltProgram("vorline"), h.Directory() + "/vor/vorline");
  WriteAll(h.Directory() + "/games/READ.ME", "read me\r\n");
  dir = h.Directory() + "/games";
  ASSERT_TRUE(h.Start(h.Directory() + "/vor/vorline", {}, {}, dir)) << h.Error();
  ASSERT_TRUE(h.WaitForText("Get Dir_Info"));
  ASSERT_TRUE(h.WaitForSilence());
  // The list of info files is written beside the program first, and the write reaches the disk
  // before the viewer opens: on a busy disk that takes longer than a quiet spell.
  h.SendKeys("\x1bg");
  EXPECT_TRUE(h.WaitForText("C:\\games\\READ.ME")) << h.ScreenText();
  ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
  Keys("\x1b");
  Keys("\x1b");
  EndsWithStatusZero();
  std::string scan = ReadAll(h.Directory() + "/vor/VOR_SCAN.DAT");
  EXPECT_EQ(scan.substr(0, 8), "; Note\r\n");
  EXPECT_EQ(scan.substr(scan.size() - 12), "README.TXT\r\n");
}

}  // namespace

// The real terminal console and PC end to end: echo_keys on a pty inside the emulator. What it
// shows must arrive as PC glyphs in PC colours, what the terminal sends must reach int 16h and
// int 33h as a PC keyboard and mouse give it, and every way out must give the terminal back.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e_support/program_end.h"
#include "e2e_support/terminal_harness.h"

namespace {

class EchoKeys : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& env = {}) {
    ASSERT_TRUE(h.Start(BuiltProgram("echo_keys"), {}, env)) << h.Error();
    ASSERT_TRUE(h.WaitForText("last key: none")) << h.ScreenText();
  }
  // The codes of the count-th key, once it has been echoed.
  std::string EchoOfKey(unsigned count) {
    std::string marker = " count=" + std::to_string(count);
    if (!h.WaitFor([&] {
          std::string row = h.RowText(4);
          return row.find(marker + " ") != std::string::npos;
        })) {
      return "no echo of key " + std::to_string(count) + " in:\n" + h.ScreenText();
    }
    std::string row = h.RowText(4);
    std::size_t start = row.find("char=");
    return row.substr(start, row.find(" count=") - start);
  }

  TerminalHarness h;
};

struct CellCase {
  int column;
  char32_t glyph;
  int fg, bg;
  bool blink;
};

TEST_F(EchoKeys, ShowsCp437GlyphsInAnsiColours) {
  Start();
  // PC attribute (background * 16 + foreground) in, ANSI colour indices out: the red and blue bits
  // swap places (PC 1 blue is ANSI 4, PC 4 red is ANSI 1, 3 cyan is 6, 6 brown is 3).
  const CellCase cases[] = {
      {1, U'\u263A', 11, 4, false},  // 01h in 1Eh
      {2, U'\u2302', 15, 1, false},  // 7Fh in 4Fh
      {3, U'\u2591', 10, 2, false},  // B0h in 2Ah
      {4, U'\u2588', 9, 0, false},   // DBh in 0Ch
      {5, U'\u2665', 11, 6, false},  // 03h in 3Eh
      {6, U'A', 15, 4, true},        // 41h in 9Fh: bit 7 blinks while bright backgrounds are off
      {7, U' ', 0, 7, false},        // 00h in 70h
      {8, U'\u00A0', 4, 3, false},   // FFh in 61h
      {9, U'z', 7, 0, false},        // 7Ah in 07h
  };
  for (const CellCase& c : cases) {
    ScreenCell cell = h.Cell(c.column, 2);
    EXPECT_EQ(cell.glyph, c.glyph) << "column " << c.column;
    EXPECT_EQ(cell.fg, c.fg) << "column " << c.column;
    EXPECT_EQ(cell.bg, c.bg) << "column " << c.column;
    EXPECT_EQ(cell.blink, c.blink) << "column " << c.column;
    EXPECT_FALSE(cell.reverse || cell.bold) << "column " << c.column;
  }
  EXPECT_EQ(h.RowText(1).substr(0, 11), " echo_keys:");
  EXPECT_EQ(h.Cell(80, 1).bg, 4);  // the title's attribute reaches the last column
  EXPECT_TRUE(h.AlternateScreen());
  EXPECT_EQ(h.MouseMode(), 3);
  EXPECT_EQ(h.PrivateMode(1006), true);
  EXPECT_EQ(h.PrivateMode(7), false);
}

TEST_F(EchoKeys, MonochromeShowsAttributesWithoutColours) {
  Start({"NO_COLOR=1"});
  struct Case {
    int column;
    bool bold, reverse, blink;
  };
  const Case cases[] = {
      {1, true, false, false},   // 1Eh: bright foreground
      {6, true, false, true},    // 9Fh
      {7, false, true, false},   // 70h: reverse video
      {9, false, false, false},  // 07h
  };
  for (const Case& c : cases) {
    ScreenCell cell = h.Cell(c.column, 2);
    EXPECT_EQ(cell.fg, -1) << "column " << c.column;
    EXPECT_EQ(cell.bg, -1) << "column " << c.column;
    EXPECT_EQ(cell.bold, c.bold) << "column " << c.column;
    EXPECT_EQ(cell.reverse, c.reverse) << "column " << c.column;
    EXPECT_EQ(cell.blink, c.blink) << "column " << c.column;
  }
}

TEST_F(EchoKeys, KeysReachInt16hWithPcCodes) {
  Start();
  struct Case {
    const char* bytes;
    const char* codes;
  };
  const Case cases[] = {
      {"a", "char=097 scan=030 shift=00"},         {"A", "char=065 scan=030 shift=02"},
      {"\r", "char=013 scan=028 shift=00"},        {"\t", "char=009 scan=015 shift=00"},
      {"\x1b[Z", "char=000 scan=015 shift=02"},     // Shift+Tab
      {"\x7f", "char=008 scan=014 shift=00"},       // Backspace
      {"\x1b[A", "char=000 scan=072 shift=00"},     // Up
      {"\x1bOP", "char=000 scan=059 shift=00"},     // F1
      {"\x1b[21~", "char=000 scan=068 shift=00"},   // F10
      {"\x1b[1;5D", "char=000 scan=115 shift=04"},  // Ctrl+Left
      {"\x1bx", "char=000 scan=045 shift=08"},      // Alt+x
      {"\x01", "char=001 scan=030 shift=04"},       // Ctrl+A
      {"\xC3\xA9", "char=130 scan=000 shift=00"},   // é, code page 437 82h
  };
  unsigned count = 0;
  for (const Case& c : cases) {
    h.SendKeys(c.bytes);
    EXPECT_EQ(EchoOfKey(++count), c.codes) << "bytes of key " << count;
  }
}

TEST_F(EchoKeys, ATooNarrowTerminalShowsANoticeAndKeysThereAreDropped) {
  Start();
  h.Resize(60, 20);
  // The screen shows something down to row 5.
  ASSERT_TRUE(h.WaitForText("80 x 5")) << h.ScreenText();
  EXPECT_FALSE(h.ScreenContains("echo_keys")) << h.ScreenText();
  h.SendKeys("k");  // dropped: it would act on a screen the user does not see
  ASSERT_TRUE(h.WaitForSilence());
  h.Resize(100, 30);
  ASSERT_TRUE(h.WaitForText("last key: none")) << h.ScreenText();
  EXPECT_EQ(h.RowText(1).substr(0, 11), " echo_keys:");
  EXPECT_EQ(h.Cell(1, 2).glyph, U'\u263A');
  EXPECT_FALSE(h.ScreenContains("80 x 5")) << h.ScreenText();
  h.SendKeys("m");
  EXPECT_EQ(EchoOfKey(1), "char=109 scan=050 shift=00");
}

TEST_F(EchoKeys, MouseReachesInt33hAndThePointerInvertsItsCell) {
  Start();
  h.SendMousePress(MouseButton::Left, 41, 13);
  ASSERT_TRUE(h.WaitForRowText(5, "mouse: x=320 y=096 buttons=1")) << h.ScreenText();
  // Row 13 is blank in grey on black (07h); under the pointer it is 70h.
  EXPECT_EQ(h.Cell(41, 13).fg, 0);
  EXPECT_EQ(h.Cell(41, 13).bg, 7);
  h.SendMouseRelease(MouseButton::Left, 41, 13);
  h.SendMouseMove(3, 14);
  ASSERT_TRUE(h.WaitForRowText(5, "mouse: x=016 y=104 buttons=0")) << h.ScreenText();
  ASSERT_TRUE(h.WaitFor([&] { return h.Cell(41, 13).bg == 0; }));
  EXPECT_EQ(h.Cell(41, 13).fg, 7);
  EXPECT_EQ(h.Cell(3, 14).bg, 7);
}

TEST_F(EchoKeys, EscEndsTheProgramAndTheTerminalIsGivenBack) {
  Start();
  h.SendKeys("q");
  EXPECT_EQ(EchoOfKey(1), "char=113 scan=016 shift=00");
  h.SendKeys("\x1b");  // a lone Esc, told from a sequence by its timeout
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0));
  EXPECT_TRUE(h.Cursor().visible);
  // The closing line goes to the normal screen, after the program's own screen is gone.
  EXPECT_TRUE(h.ScreenContains("echo_keys: 2 keys")) << h.ScreenText();
  EXPECT_FALSE(h.ScreenContains("last key:")) << h.ScreenText();
}

TEST_F(EchoKeys, TerminationSignalsGiveTheTerminalBack) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    TerminalHarness run;
    ASSERT_TRUE(run.Start(BuiltProgram("echo_keys")));
    ASSERT_TRUE(run.WaitForText("last key: none")) << run.ScreenText();
    run.SendMouseMove(10, 10);  // mouse reporting is on and in use
    ASSERT_TRUE(run.WaitForText("mouse: x=072")) << run.ScreenText();
    ASSERT_NO_FATAL_FAILURE(KillAndExpectTerminalBack(run, signal));
    EXPECT_FALSE(run.ScreenContains("last key:")) << run.ScreenText();
  }
}

TEST_F(EchoKeys, RefusesToRunWithoutATerminal) {
  // Standard input from /dev/null: the program says so on stderr and ends with status 1.
  ASSERT_TRUE(h.Start("/bin/sh", {"-c", "\"$0\" </dev/null 2>&1; echo \"status $?\"; read x",
                                  BuiltProgram("echo_keys")}));
  ASSERT_TRUE(h.WaitForText("status ")) << h.ScreenText();
  EXPECT_TRUE(h.ScreenContains("status 1")) << h.ScreenText();
  EXPECT_TRUE(h.ScreenContains("echo_keys")) << h.ScreenText();
  EXPECT_FALSE(h.AlternateScreen());
}

}  // namespace

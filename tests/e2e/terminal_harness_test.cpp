// The harness itself, against small shell programs whose output is known byte for byte.
#include "e2e_support/terminal_harness.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>

#include <string>

namespace {

// Runs a shell script on the harness's terminal.
bool StartScript(TerminalHarness& h, const std::string& script) {
  return h.Start("/bin/sh", {"-c", script});
}

// The closing "read x" holds the shell alive so its screen can be examined, until the return key
// sent at the end. Cells are addressed as column then row, both from 1, while the escape sequence
// for the cursor gives row first: "5;10H" is row 5, column 10.
TEST(TerminalHarness, ReadsGlyphsColoursAttributesAndCursor) {
  TerminalHarness h;
  ASSERT_TRUE(StartScript(h,
                          "printf '\\033[?1049h\\033[33;44mA\\033[93;104m\\342\\230\\272"
                          "\\033[7;1;5mR\\033[0m\\033[5;10H\\033[?25l'; read x"))
      << h.Error();
  // Hiding the cursor is the last thing the script prints, so once both conditions hold the whole
  // output has been taken in and the checks below cannot meet a half-drawn screen.
  ASSERT_TRUE(h.WaitFor([&] { return h.Cell(3, 1).glyph == U'R' && !h.Cursor().visible; }))
      << h.ScreenText();
  ScreenCell a = h.Cell(1, 1);
  EXPECT_EQ(a.glyph, U'A');
  // SGR 33 and 44 give palette entries 3 and 4; the bright forms 93 and 104 give 8 + 3 = 11 and 8
  // + 4 = 12.
  EXPECT_EQ(a.fg, 3);
  EXPECT_EQ(a.bg, 4);
  ScreenCell smiley = h.Cell(2, 1);
  EXPECT_EQ(smiley.glyph, U'\u263A');
  EXPECT_EQ(smiley.utf8, "\u263A");
  EXPECT_EQ(smiley.fg, 11);
  EXPECT_EQ(smiley.bg, 12);
  EXPECT_FALSE(smiley.reverse);
  ScreenCell r = h.Cell(3, 1);
  EXPECT_TRUE(r.reverse && r.bold && r.blink);
  EXPECT_EQ(r.fg, 11);  // reverse video is a flag; the colours stay as set
  // Nothing was written to this cell, so its colour is the terminal's default, reported as -1.
  EXPECT_EQ(h.Cell(4, 1).fg, -1);
  // The length counts bytes, not columns: 1 for A, 3 for the smiley, 1 for R and 3 blanks make 8.
  EXPECT_EQ(h.RowText(1).substr(0, 8), "A\u263AR   ");
  EXPECT_EQ(h.FindText("\u263AR"), std::make_pair(2, 1));
  EXPECT_EQ(h.FindText("R \u263A"), std::nullopt);
  EXPECT_EQ(h.Cursor().column, 10);
  EXPECT_EQ(h.Cursor().row, 5);
  EXPECT_TRUE(h.AlternateScreen());
  EXPECT_FALSE(h.TerminalRestored());

  h.SendKeys("\r");
  auto status = h.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->signaled);
  EXPECT_EQ(status->code, 0);
}

TEST(TerminalHarness, KeepsAUtf8CharacterSplitAcrossWritesWhole) {
  TerminalHarness h;
  // libvterm garbles a character whose bytes are split across writes after other text.
  ASSERT_TRUE(StartScript(h,
                          "printf 'ab\\342'; sleep 0.1; printf '\\226\\210x\\342\\226'; "
                          "sleep 0.1; printf '\\221.'; read x"));
  // The full stop is the last byte printed, so both split characters are complete by then.
  ASSERT_TRUE(h.WaitForText(".")) << h.ScreenText();
  EXPECT_EQ(h.RowText(1).substr(0, 10), "ab\u2588x\u2591.");
}

TEST(TerminalHarness, TellsWhichModesTheProgramLeftOn) {
  TerminalHarness h;
  // With no "read" at the end the shell exits by itself, leaving its modes set for the check after
  // the exit.
  ASSERT_TRUE(StartScript(h, "printf '\\033[?1049h\\033[?7l\\033[?1003;1006h\\033[?25l'"));
  auto status = h.WaitExit();
  ASSERT_TRUE(status.has_value());
  std::string why;
  EXPECT_FALSE(h.TerminalRestored(&why));
  EXPECT_EQ(h.MouseMode(), 3);
  for (const char* problem : {"alternate screen", "mouse", "cursor hidden", "?1006 left on",
                              "?1003 left on", "?7 left off"}) {
    EXPECT_NE(why.find(problem), std::string::npos) << problem << " in: " << why;
  }

  TerminalHarness restored;
  ASSERT_TRUE(StartScript(restored,
                          "printf '\\033[?1049h\\033[?7l\\033[?1003h\\033[?1006h\\033[?25l"
                          "\\033[?25h\\033[?1006l\\033[?1003l\\033[?7h\\033[?1049l'"));
  ASSERT_TRUE(restored.WaitExit().has_value());
  EXPECT_TRUE(restored.TerminalRestored(&why)) << why;
  // A mode that was set and reset is false; one the program never touched has no value.
  EXPECT_EQ(restored.PrivateMode(1003), false);
  EXPECT_EQ(restored.PrivateMode(2004), std::nullopt);
}

TEST(TerminalHarness, SendsKeysAndSgrMouseReportsAndAnswersQueries) {
  TerminalHarness h;
  // The emulator's answer to the cursor position query comes first, then what the test sends.
  ASSERT_TRUE(StartScript(h,
                          "stty raw -echo; printf '\\033[3;4H\\033[6n'; "
                          "head -c 51 | od -An -v -tx1 -w100 | tr -d ' '; printf '|'; read x"));
  // The cursor reaches row 3 only after stty has run. Keys sent earlier could still be echoed or
  // held back by the terminal's line mode.
  ASSERT_TRUE(h.WaitFor([&] { return h.Cursor().row == 3; }));
  h.SendKeys("a\x1b[A");
  h.SendClick(MouseButton::Left, 5, 7);
  h.SendMouseMove(80, 25);
  // The wheel report adds up as 64 for the wheel, 1 for down and 16 for Ctrl, which is 81. The
  // move before it is 32 for motion plus 3 for no button, 35.
  h.SendMouseWheel(false, 12, 3, MouseModifier::Ctrl);
  ASSERT_TRUE(h.WaitForText("|")) << h.ScreenText();
  std::string expected =
      "1b5b333b3452"              // ESC [3;4R
      "611b5b41"                  // a ESC [A
      "1b5b3c303b353b374d"        // ESC [<0;5;7M
      "1b5b3c303b353b376d"        // ESC [<0;5;7m
      "1b5b3c33353b38303b32354d"  // ESC [<35;80;25M
      "1b5b3c38313b31323b334d";   // ESC [<81;12;3M
  std::string screen = h.ScreenText();
  std::string hex;
  // The 51 bytes make 102 digits, more than a row of 80 holds; keeping only hex digits joins the
  // wrapped rows again.
  for (char c : screen) {
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    if (c == '|') break;
  }
  // Only the tail is compared, so stray digits in front do no harm. If too few arrived, the whole
  // text is compared and the mismatch is shown.
  EXPECT_EQ(hex.substr(hex.size() >= expected.size() ? hex.size() - expected.size() : 0), expected)
      << screen;
  h.Kill(SIGKILL);
}

TEST(TerminalHarness, ReportsExitCodesSignalsAndResizes) {
  TerminalHarness exits;
  ASSERT_TRUE(StartScript(exits, "exit 3"));
  auto status = exits.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->signaled);
  EXPECT_EQ(status->code, 3);

  TerminalHarness killed;
  // The first "read" keeps stty from running until the resize is done, and stty prints rows before
  // columns, hence "30 100". With exec, sleep takes over the shell's process, so the signal ends
  // the very process being waited for.
  ASSERT_TRUE(StartScript(killed, "read x; stty size; printf ready; exec sleep 100"));
  killed.Resize(100, 30);
  killed.SendKeys("\r");
  ASSERT_TRUE(killed.WaitForText("ready")) << killed.ScreenText();
  EXPECT_TRUE(killed.ScreenContains("30 100")) << killed.ScreenText();
  EXPECT_TRUE(killed.Running());
  killed.Kill(SIGTERM);
  status = killed.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->signaled);
  EXPECT_EQ(status->signal, SIGTERM);
  EXPECT_FALSE(killed.Running());

  TerminalHarness missing;
  // Start succeeds even for a program that does not exist; the failure shows only as exit code
  // 127.
  ASSERT_TRUE(missing.Start("/nonexistent/program"));
  status = missing.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 127);
}

TEST(TerminalHarness, GivesTheChildAMinimalEnvironmentAndItsOwnDrive) {
  TerminalHarness h;
  // An entry with "=" sets a variable, while the bare name PATH is there to leave that variable
  // out.
  ASSERT_TRUE(
      h.Start("/bin/sh", {"-c", "pwd; env | sort | tr '\\n' ' '; read x"}, {"NO_COLOR=1", "PATH"}));
  // Sorting puts VOR_DRIVES after NO_COLOR and TERM, so those are already shown; the wait for
  // silence lets the value that follows the name arrive too.
  ASSERT_TRUE(h.WaitForText("VOR_DRIVES")) << h.ScreenText();
  ASSERT_TRUE(h.WaitForSilence());
  std::string screen = h.ScreenText();
  // A row of the screen may cut the environment anywhere: look at it as one line.
  std::string flat;
  for (char c : screen) {
    if (c != '\n') flat += c;
  }
  EXPECT_EQ(h.RowText(1).substr(0, h.Directory().size()), h.Directory());
  EXPECT_NE(flat.find("TERM=xterm-256color"), std::string::npos) << screen;
  EXPECT_NE(flat.find("NO_COLOR=1"), std::string::npos) << screen;
  EXPECT_NE(flat.find("VOR_DRIVES=C=" + h.Directory()), std::string::npos) << screen;
  EXPECT_EQ(flat.find("PATH="), std::string::npos) << screen;
}

}  // namespace

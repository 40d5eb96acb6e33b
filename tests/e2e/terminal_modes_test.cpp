// What a program leaves the terminal in and how it takes it, decided from what the terminal
// answers and the environment: vorline on a pty inside the emulator.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "e2e_support/program_end.h"
#include "e2e_support/terminal_harness.h"

namespace {

void StartAndWait(TerminalHarness& h, const std::vector<std::string>& env = {}) {
  ASSERT_TRUE(h.Start(BuiltProgram("vorline"), {}, env)) << h.Error();
  ASSERT_TRUE(h.WaitFor([&] { return h.AlternateScreen(); })) << h.ScreenText();
  ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
}

TEST(TerminalModes, TheUsersCursorShapeIsPutBack) {
  // The user's own shape, a steady bar, as the terminal reports it when asked (DECRQSS).
  TerminalHarness h;
  h.Preset("\x1b[6 q");
  ASSERT_NO_FATAL_FAILURE(StartAndWait(h));
  h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0));
  EXPECT_EQ(h.Cursor().shape, 3) << h.Output();  // libvterm's bar
  EXPECT_FALSE(h.Cursor().blinking);
  EXPECT_EQ(h.Output().find("\x1b[0 q"), std::string::npos);
}

TEST(TerminalModes, AScrollRegionLeftByAnEarlierProgramDoesNotScrollTheForm) {
  // A progress bar that was interrupted leaves rows 1 to 10 as the scroll region: a line feed on
  // row 10 would scroll them instead of moving on to row 11.
  TerminalHarness h;
  h.Preset("\x1b[1;10r");
  ASSERT_NO_FATAL_FAILURE(StartAndWait(h));
  EXPECT_EQ(h.Cell(7, 3).glyph, U'\u2554') << h.ScreenText();
  EXPECT_NE(h.RowText(4).find("Remark"), std::string::npos) << h.ScreenText();
  EXPECT_NE(h.RowText(10).find("Directory inspected"), std::string::npos) << h.ScreenText();
  EXPECT_NE(h.RowText(21).find("Get Dir_Info"), std::string::npos) << h.ScreenText();
  EXPECT_EQ(h.Cell(7, 23).glyph, U'\u255A') << h.ScreenText();
  h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0));
}

TEST(TerminalModes, AltIsAskedForAsAnEscPrefixAndTheSettingGivenBack) {
  TerminalHarness h;
  ASSERT_NO_FATAL_FAILURE(StartAndWait(h));
  const std::string entered = h.Output();
  EXPECT_NE(entered.find("\x1b[?1036s\x1b[?1036h"), std::string::npos);
  h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0));
  const std::string& out = h.Output();
  EXPECT_GT(out.rfind("\x1b[?1036r"), out.rfind("\x1b[?1036h"));
  // The screen is cleared before the alternate screen is left (GNU screen without one).
  const std::size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(out.rfind("\x1b[2J", left), std::string::npos);
  EXPECT_GT(out.rfind("\x1b[2J", left), out.rfind("\x1b[?1000l"));
}

TEST(TerminalModes, UnderGnuScreenTheMouseIsOffUnlessAskedFor) {
  struct Case {
    std::vector<std::string> env;
    int mouseMode;
  };
  const Case cases[] = {
      {{"STY=4242.pts-1.host"}, 0},
      {{"STY=4242.pts-1.host", "VOR_MOUSE=1"}, 3},
      {{"STY=4242.pts-1.host", "TMUX=/tmp/tmux-0/default,1,0"}, 3},
      {{}, 3},
  };
  for (const Case& c : cases) {
    TerminalHarness h;
    ASSERT_NO_FATAL_FAILURE(StartAndWait(h, c.env));
    EXPECT_EQ(h.MouseMode(), c.mouseMode) << testing::PrintToString(c.env);
    h.SendKeys("\x1b");
    ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0));
  }
}

TEST(TerminalModes, AUtf8TerminalUnderLangCStaysUtf8) {
  // Decided from the terminal's answer, not from the locale: echo_keys shows its PC glyphs.
  TerminalHarness h;
  ASSERT_TRUE(h.Start(BuiltProgram("echo_keys"), {}, {"LANG=C", "LC_ALL=C", "LC_CTYPE=C"}))
      << h.Error();
  ASSERT_TRUE(h.WaitForText("last key: none")) << h.ScreenText();
  EXPECT_EQ(h.Output().find("\x1b(0"), std::string::npos);
  EXPECT_EQ(h.Cell(1, 2).glyph, U'\u263A');  // 01h
  EXPECT_EQ(h.Cell(4, 2).glyph, U'\u2588');  // DBh
  ASSERT_NO_FATAL_FAILURE(KillAndExpectTerminalBack(h, SIGTERM));
}

}  // namespace

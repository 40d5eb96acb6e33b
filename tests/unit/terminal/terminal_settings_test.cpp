/*
 * Checks the functions that turn environment values and terminal replies into decisions about
 * delay, full screen, mouse, erasing and character set. Inputs are passed in as plain strings,
 * with a null pointer for an unset variable, so the tests neither change the environment nor need
 * a terminal. The screen and tmux cases also depend on the running process, because the process
 * numbers inside those strings are looked up among its ancestors.
 */
#include "platform/terminal/terminal_settings.h"
#include "platform/terminal/terminal_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// Unset and empty both give the default of 30, while "0" is a real value. Numbers above 10000 are
// cut to 10000, even one too long for an integer type; a sign, blank, unit or fraction gives no
// value at all.
TEST(TerminalSettings, EscDelayIsAWholeNumberOfMillisecondsOrAnError) {
  struct Case {
    const char* value;
    std::optional<int> ms;
  };
  const Case cases[] = {
      {nullptr, 30},    {"", 30},         {"0", 0},    {"25", 25},
      {"10000", 10000}, {"-5", {}},       {"abc", {}}, {"30ms", {}},
      {" 30", {}},      {"10001", 10000}, {"+5", {}},  {"99999999999999999999999", 10000},
      {"3.5", {}},
  };
  for (const Case& c : cases) {
    // A new string for each case, so a message from an earlier bad value cannot fail the empty
    // check of a later good one.
    std::string error;
    const std::optional<int> ms = ParseEscDelay(c.value, error);
    // Building a std::string from a null pointer is undefined, so the unset case gets a text of
    // its own.
    const std::string shown = c.value ? c.value : "(unset)";
    EXPECT_EQ(ms, c.ms) << shown;
    if (c.ms) {
      EXPECT_TRUE(error.empty()) << shown;
    } else {
      // Searching backwards from position 0 can match only there, so this tests that the message
      // starts with the name and the quoted value, as in ESCDELAY: "abc".
      EXPECT_EQ(error.rfind("ESCDELAY: \"" + shown + "\"", 0), 0u) << error;
    }
  }
}

TEST(TerminalSettings, ADumbTerminalIsRefusedWithAMessage) {
  std::string error;
  for (const char* term : {"xterm-256color", "linux", "screen", "tmux-256color", "vt100"})
    EXPECT_TRUE(CanShowFullScreen(term, error)) << term;
  EXPECT_FALSE(CanShowFullScreen("dumb", error));
  EXPECT_NE(error.find("\"dumb\""), std::string::npos) << error;
  EXPECT_NE(error.find("full screen"), std::string::npos) << error;
}

// The mouse is dropped only when sty is filled, tmux is null or empty, and vorMouse does not ask
// for it. An empty sty counts as unset.
TEST(TerminalSettings, GnuScreenHasNoMouseUnlessAskedFor) {
  struct Case {
    bool setting;
    const char *vorMouse, *sty, *tmux;
    bool wanted;
  };
  const Case cases[] = {
      {true, nullptr, nullptr, nullptr, true},
      {true, nullptr, "1234.pts-0.host", nullptr, false},  // GNU screen
      {true, nullptr, "1234.pts-0.host", "", false},
      {true, "1", "1234.pts-0.host", nullptr, true},  // asked for by name
      {true, "on", "1234.pts-0.host", nullptr, true},
      {true, nullptr, "1234.pts-0.host", "/tmp/tmux-0/default,1,0", true},  // tmux inside screen
      {true, nullptr, "", nullptr, true},
      {false, nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WantMouse(c.setting, c.vorMouse, c.sty, c.tmux), c.wanted)
        << c.setting << " " << (c.vorMouse ? c.vorMouse : "-") << " " << (c.sty ? c.sty : "-")
        << " " << (c.tmux ? c.tmux : "-");
  }
}

TEST(TerminalSettings, OnlyGnuScreenErasesInItsDefaultColours) {
  EXPECT_TRUE(ErasesInPenColours(nullptr, nullptr));
  EXPECT_TRUE(ErasesInPenColours("", nullptr));
  EXPECT_FALSE(ErasesInPenColours("1234.pts-0.host", nullptr));
  EXPECT_FALSE(ErasesInPenColours("1234.pts-0.host", ""));
  EXPECT_TRUE(ErasesInPenColours("1234.pts-0.host", "/tmp/tmux-0/default,1,0"));  // tmux inside
}

// With both variables set, the nearer of the two processes among the program's ancestors is the
// terminal: screen started inside tmux, or tmux inside screen.
TEST(TerminalSettings, TheNearerOfScreenAndTmuxIsTheTerminal) {
  // The parent is the nearest ancestor there is, so a string carrying its number wins over one
  // naming a process farther up.
  const std::string parent = std::to_string(getppid());
  const std::string screenHere = parent + ".pts-0.host", screenElsewhere = "999999.pts-0.host";
  const std::string tmuxHere = "/tmp/tmux-0/default," + parent + ",0";
  // Process 1 sits at the top of the ancestor chain, farther away than the parent; 999999 stands
  // for a process that is not an ancestor.
  const std::string tmuxOutside = "/tmp/tmux-0/default,1,0", tmuxElsewhere = "/tmp/t,999999,0";
  EXPECT_FALSE(ErasesInPenColours(screenHere.c_str(), tmuxOutside.c_str()));
  EXPECT_FALSE(ErasesInPenColours(screenHere.c_str(), tmuxElsewhere.c_str()));
  EXPECT_FALSE(WantMouse(true, nullptr, screenHere.c_str(), tmuxOutside.c_str()));
  // Asking by name still wins when screen is the nearer one.
  EXPECT_TRUE(WantMouse(true, "1", screenHere.c_str(), tmuxOutside.c_str()));
  EXPECT_TRUE(ErasesInPenColours(screenElsewhere.c_str(), tmuxHere.c_str()));
  EXPECT_TRUE(WantMouse(true, nullptr, screenElsewhere.c_str(), tmuxHere.c_str()));
  // Neither found among the ancestors: tmux, as the variables read alone would have it.
  EXPECT_TRUE(ErasesInPenColours(screenElsewhere.c_str(), tmuxElsewhere.c_str()));
}

// The column in the position report tells the character set: 2 means the probe's bytes moved the
// cursor by one character, 3 by two. Until a report arrives, complete is false and utf8 stays
// true. Recognised answers are cut out and the remaining bytes keep their order, so "ab", a report
// and "cd" leave "abcd".
TEST(TerminalProbe, AnswersTellUtf8TheCursorShapeAndKeepTypedKeys) {
  struct Case {
    std::string bytes;
    bool complete, utf8;
    std::optional<int> shape;
    std::string other;
  };
  const Case cases[] = {
      {"\x1bP1$r2 q\x1b\\\x1b[1;2R", true, true, 2, ""},   // xterm, UTF-8, steady block
      {"\x1bP1$r6 q\x1b\\\x1b[1;3R", true, false, 6, ""},  // not UTF-8: two characters
      {"\x1bP0$r\x1b\\\x1b[1;2R", true, true, {}, ""},     // shape not known
      {"\x1b[1;2R", true, true, {}, ""},                   // no DECRQSS answer
      {"ab\x1b[1;3Rcd", true, false, {}, "abcd"},          // keys before and after
      {"\x1bP1$r4 q\x1b\\", false, true, 4, ""},           // still waiting for the position
      {"x\x1b[1;", false, true, {}, "x\x1b[1;"},           // a report cut short stays input
      {"", false, true, {}, ""},
  };
  for (const Case& c : cases) {
    const ProbeAnswers answers = ParseProbeAnswers(c.bytes);
    // PrintToString escapes the control bytes, so a failure message does not send the sequences to
    // the developer's own terminal.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(answers.complete, c.complete);
    EXPECT_EQ(answers.answersPosition, c.complete);
    EXPECT_EQ(answers.utf8, c.utf8);
    EXPECT_EQ(answers.cursorShape, c.shape);
    EXPECT_EQ(answers.otherInput, c.other);
  }
}

}  // namespace

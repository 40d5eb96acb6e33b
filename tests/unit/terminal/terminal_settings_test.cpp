#include "platform/terminal/terminal_settings.h"
#include "platform/terminal/colour_depth.h"
#include "platform/terminal/terminal_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/emulated_terminal.h"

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

// GNU screen keeps the COLORTERM of the terminal outside it, and shows no direct colour.
TEST(TerminalSettings, ColorTermIsNotHeededUnderGnuScreen) {
  EXPECT_TRUE(HeedsColorTerm(nullptr, nullptr));
  EXPECT_TRUE(HeedsColorTerm(nullptr, "/tmp/tmux-0/default,1,0"));
  EXPECT_FALSE(HeedsColorTerm("1234.pts-0.host", nullptr));
  EXPECT_TRUE(HeedsColorTerm("1234.pts-0.host", "/tmp/tmux-0/default,1,0"));  // tmux inside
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

// The secondary device attributes tell an xterm-like terminal (xterm, tmux, GNU screen, libvterm)
// from the others (the Linux console, pyte), which answer the primary form or nothing; the
// rendition report says what became of a direct colour.
TEST(TerminalProbe, AnswersTellXtermLikeTerminalsAndWhatTheyMakeOfADirectColour) {
  struct Case {
    std::string bytes;
    bool xtermLike;
    SgrColourReport colours;
  };
  const Case cases[] = {
      {"\x1b[>41;390;0c\x1b[1;2R", true, SgrColourReport::NotAnswered},  // xterm
      {"\x1b[>84;0;0c\x1b[1;2R", true, SgrColourReport::NotAnswered},    // tmux
      {"\x1b[?6c\x1b[1;1R", false, SgrColourReport::NotAnswered},        // pyte answers DA1
      {"\x1b[1;2R", false, SgrColourReport::NotAnswered},                // the Linux console
      {"\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[1;2R", false, SgrColourReport::Direct},  // xterm
      {"\x1bP1$r38;2;1;2;3m\x1b\\\x1b[1;2R", false, SgrColourReport::Direct},
      {"\x1bP1$r38:2:1:2:3m\x1b\\\x1b[1;2R", false, SgrColourReport::Direct},  // libvterm
      {"\x1bP1$r0;38;5;16m\x1b\\\x1b[1;2R", false, SgrColourReport::Palette},
      {"\x1bP1$r0m\x1b\\\x1b[1;2R", false, SgrColourReport::Dropped},
      {"\x1bP1$r48;2;1;2;3m\x1b\\\x1b[1;2R", false, SgrColourReport::Dropped},
      {"\x1bP0$r\x1b\\\x1b[1;2R", false, SgrColourReport::NotAnswered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const ProbeAnswers answers = ParseProbeAnswers(c.bytes);
    EXPECT_TRUE(answers.complete);
    EXPECT_EQ(answers.xtermLike, c.xtermLike);
    EXPECT_EQ(answers.sgrColours, c.colours);
    EXPECT_EQ(answers.otherInput, "");
  }
  // The second exchange adds its reports; a key typed meanwhile is kept.
  ProbeAnswers first = ParseProbeAnswers("\x1b[>41;390;0c\x1b[1;2R");
  MergeSecondProbe(first,
                   ParseProbeAnswers("\x1bP1$r38:2::1:2:3m\x1b\\\x1bP1$r4 q\x1b\\k\x1b[1;3R"));
  EXPECT_TRUE(first.xtermLike);
  EXPECT_TRUE(first.utf8);  // the second exchange's position says nothing about it
  EXPECT_EQ(first.cursorShape, 4);
  EXPECT_EQ(first.sgrColours, SgrColourReport::Direct);
  EXPECT_EQ(first.otherInput, "k");
  EXPECT_TRUE(first.repeats);
  // The repeated "é" leaves the cursor one column further than one "é" does: column 3 in UTF-8,
  // 4 in Latin-1 (xterm +u8). Not repeated (GNU screen, tmux 3.3), or a missing or late answer:
  // nothing is repeated.
  struct Position {
    const char* first;
    const char* second;
    bool repeats;
  };
  const Position positions[] = {
      {"\x1b[1;2R", "\x1b[1;3R", true},  {"\x1b[1;2R", "\x1b[1;2R", false},
      {"\x1b[1;3R", "\x1b[1;4R", true},  {"\x1b[1;3R", "\x1b[1;3R", false},
      {"\x1b[1;2R", "\x1b[1;4R", false}, {"\x1b[1;2R", "\x1b[1;", false},
      {"\x1b[1;2R", "", false},
  };
  for (const Position& p : positions) {
    SCOPED_TRACE(testing::PrintToString(std::string(p.first) + " " + p.second));
    ProbeAnswers answers = ParseProbeAnswers(std::string("\x1b[>41;390;0c") + p.first);
    EXPECT_FALSE(answers.repeats);  // the first exchange asks nothing of it
    MergeSecondProbe(answers, ParseProbeAnswers(p.second));
    EXPECT_EQ(answers.repeats, p.repeats);
  }
}

TEST(ColourDepth, ChosenFromWhatTheTerminalSaysAndShownInThePcsShades) {
  struct Case {
    const char* colorterm;
    const char* term;
    SgrColourReport report;
    bool linuxConsole;
    ColourDepth depth;
  };
  using R = SgrColourReport;
  const Case cases[] = {
      {"truecolor", "xterm", R::NotAnswered, false, ColourDepth::Direct},
      {"24bit", "screen", R::NotAnswered, false, ColourDepth::Direct},
      {nullptr, "xterm-direct", R::NotAnswered, false, ColourDepth::Direct},
      {nullptr, "xterm", R::Direct, false, ColourDepth::Direct},
      {nullptr, "xterm", R::Palette, false, ColourDepth::Palette256},
      {nullptr, "tmux-256color", R::NotAnswered, false, ColourDepth::Palette256},
      {"", "xterm-256color", R::Dropped, false, ColourDepth::Palette256},
      {nullptr, "xterm", R::NotAnswered, false, ColourDepth::Sixteen},
      {"yes", "vt100", R::Dropped, false, ColourDepth::Sixteen},
      {nullptr, nullptr, R::NotAnswered, false, ColourDepth::Sixteen},
      {"truecolor", "linux", R::NotAnswered, true, ColourDepth::Sixteen},  // the PC's own colours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.colorterm ? c.colorterm : "-") + " " + (c.term ? c.term : "-"));
    EXPECT_EQ(ChooseColourDepth(c.colorterm, c.term, c.report, c.linuxConsole), c.depth);
  }
  // Light grey (ANSI 7), brown (ANSI 3, the PC's 6), light blue (ANSI 12, the PC's 9), white.
  const struct {
    int ansi;
    bool background;
    ColourDepth depth;
    const char* parameters;
  } codes[] = {
      {7, true, ColourDepth::Direct, "48;2;170;170;170"},
      {3, false, ColourDepth::Direct, "38;2;170;85;0"},
      {12, false, ColourDepth::Direct, "38;2;85;85;255"},
      {15, false, ColourDepth::Direct, "38;5;231"},  // in the palette as it is: shorter so
      {0, true, ColourDepth::Direct, "48;5;16"},
      {7, true, ColourDepth::Palette256, "48;5;248"},   // #A8A8A8
      {3, false, ColourDepth::Palette256, "38;5;130"},  // #AF5F00
      {4, true, ColourDepth::Palette256, "48;5;19"},    // #0000AF for #0000AA
      {7, true, ColourDepth::Sixteen, "47"},
      {12, false, ColourDepth::Sixteen, "94"},
      {-1, false, ColourDepth::Direct, "39"},
  };
  for (const auto& c : codes) {
    std::string out;
    AppendColourParameters(out, c.depth, c.ansi, c.background);
    EXPECT_EQ(out, c.parameters) << c.ansi;
  }
  // Every shade's palette index is the nearest: none of the 240 fixed colours is closer.
  EXPECT_EQ(NearestPaletteIndex(0x555555), 240);  // #585858
  EXPECT_EQ(NearestPaletteIndex(0xFFFF55), 227);  // #FFFF5F
}

// In a terminal each exchange still measures where its characters leave the cursor, and leaves
// nothing of them on the screen.
TEST(TerminalProbe, EachExchangeMeasuresAndThenLeavesItsRowBlank) {
  struct Case {
    std::string_view exchange;
    bool utf8;
    int column;
  };
  const Case cases[] = {{FirstProbe, true, 2},
                        {FirstProbe, false, 3},
                        {SecondProbe, true, 3},
                        {SecondProbe, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << (c.utf8 ? " UTF-8" : " Latin-1"));
    EmulatedTerminal terminal(25, 80, c.utf8);
    terminal.Feed(c.exchange);
    EXPECT_EQ(ParseProbeAnswers(terminal.TakeAnswers()).reportedColumn, c.column);
    for (int column = 0; column < 8; ++column) {
      EXPECT_EQ(terminal.Cell(0, column).chars[0], 0u) << "column " << column + 1;
    }
  }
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

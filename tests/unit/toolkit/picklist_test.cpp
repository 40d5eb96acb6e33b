#include "toolkit/picklist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/pc_keys.h"
#include "support/pick_list_fixture.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace {

constexpr char Cp(unsigned code) {
  return static_cast<char>(code);
}
constexpr int BarColumn = 31;  // the frame's right column in the fixture's layout

struct PickListTest : testing::Test, PickListFixture {
  // The characters of the scroll-bar column from the frame's top row to its bottom row.
  std::string BarColumnText() {
    std::string text;
    for (int row = list.FrameTop; row <= list.FrameBottom; ++row) {
      text += static_cast<char>(m.Char(BarColumn, row));
    }
    return text;
  }
};

using Script = std::function<void(SimConsole&)>;

}  // namespace

TEST_F(PickListTest, MovementsFollowTheStepRule) {
  struct Case {
    const char* name;
    Script keys;
    int current, top, row;
  };
  auto keys = [](std::vector<std::uint8_t> scans) {
    return [scans](SimConsole& c) {
      for (std::uint8_t s : scans) c.Key(s);
    };
  };
  const Case cases[] = {
      {"Down 3", keys({Scan::Down, Scan::Down, Scan::Down}), 3, 0, 4},
      {"Down 6 scrolls one line at a time",
       keys({Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down}), 6, 2, 5},
      {"Up at the first line", keys({Scan::Up}), 0, 0, 1},
      {"End", keys({Scan::End}), 29, 25, 5},
      {"Down at the last line", keys({Scan::End, Scan::Down}), 29, 25, 5},
      {"End then Up 5", keys({Scan::End, Scan::Up, Scan::Up, Scan::Up, Scan::Up, Scan::Up}), 24, 24,
       1},
      {"PgDn", keys({Scan::PgDn}), 5, 1, 5},
      {"PgDn twice", keys({Scan::PgDn, Scan::PgDn}), 10, 6, 5},
      {"PgDn near the end goes to the last line", keys({Scan::End, Scan::Up, Scan::PgDn}), 29, 25,
       5},
      {"PgUp from the last line", keys({Scan::End, Scan::PgUp}), 24, 24, 1},
      // The wheel moves by lines, as the arrow keys and the arrow marks do.
      {"wheel down 6", keys(std::vector<std::uint8_t>(6, Scan::WheelDown)), 6, 2, 5},
      {"wheel up at the first line", keys({Scan::WheelUp}), 0, 0, 1},
      {"End then wheel up 5",
       keys({Scan::End, Scan::WheelUp, Scan::WheelUp, Scan::WheelUp, Scan::WheelUp, Scan::WheelUp}),
       24, 24, 1},
      {"PgUp within the first page goes to line 0", keys({Scan::Down, Scan::Down, Scan::PgUp}), 0,
       0, 1},
      {"Right without HScroll is PgDn", keys({Scan::Right}), 5, 1, 5},
      {"Left without HScroll is PgUp", keys({Scan::End, Scan::Left}), 24, 24, 1},
      {"Left on line Rows - 1 goes to line 0", keys({Scan::PgDn, Scan::Up, Scan::Left}), 0, 0, 1},
      {"Home", keys({Scan::End, Scan::Home}), 0, 0, 1},
  };
  for (const Case& c : cases) {
    Reset();
    NumberedLines(30);
    c.keys(m.console);
    m.console.Enter();
    EXPECT_EQ(RunList(), 13) << c.name;
    EXPECT_EQ(list.Current, c.current) << c.name;
    EXPECT_EQ(list.Top, c.top) << c.name;
    EXPECT_EQ(list.CurrentRow, c.row) << c.name;
    EXPECT_EQ(list.Result, "Line " + std::to_string(c.current)) << c.name;
    EXPECT_EQ(BrokenInvariant(), "") << c.name;
  }
}

TEST_F(PickListTest, ARunContinuesWhereTheLastOneStoppedUntilReset) {
  NumberedLines(30);
  m.console.Key(Scan::PgDn).Key(Scan::Down).Enter().Enter();
  RunList();
  RunList();
  EXPECT_EQ(list.Result, "Line 6");
  EXPECT_EQ(list.Top, 2);
  Reset();
  m.console.Enter();
  RunList();
  EXPECT_EQ(list.Result, "Line 0");
}

// The reset starts the page, the modes, the search and the result afresh, and leaves what the
// owner set up around them (the view's width and offset, the place on the screen) and what the
// last event said.
TEST_F(PickListTest, AResetKeepsTheViewAndThePlaceOnTheScreen) {
  PickList fresh;
  list.Top = 3;
  list.Current = 5;
  list.CurrentRow = 3;
  list.Rows = 2;
  list.ColumnWidth = 9;
  list.MatchColumn = 4;
  list.SavedCurrent = 7;
  list.SavedRow = 2;
  list.SavedTop = 6;
  list.SearchRequest = 2;
  list.LastCount = 40;
  list.Result = "Line 5";
  list.DisplayOnly = true;
  list.ExitOnKey = true;
  list.HArrows = true;
  list.LineWidth = 256;
  list.HOffset = 30;
  list.VisibleWidth = 20;
  list.HScroll = true;
  list.Key = Scan::Down;
  list.Extended = true;
  list.MouseColumn = 12;
  list.MouseRow = 7;

  ResetPickList(m.cx, list);

  EXPECT_EQ(list.Top, fresh.Top);
  EXPECT_EQ(list.Current, fresh.Current);
  EXPECT_EQ(list.CurrentRow, fresh.CurrentRow);
  EXPECT_EQ(list.Rows, fresh.Rows);
  EXPECT_EQ(list.ColumnWidth, fresh.ColumnWidth);
  EXPECT_EQ(list.MatchColumn, 0);
  EXPECT_EQ(list.SavedCurrent, fresh.SavedCurrent);
  EXPECT_EQ(list.SavedRow, fresh.SavedRow);
  EXPECT_EQ(list.SavedTop, fresh.SavedTop);
  EXPECT_EQ(list.SearchRequest, 0);
  EXPECT_EQ(list.LastCount, 0);
  EXPECT_EQ(list.Result, "");
  EXPECT_FALSE(list.DisplayOnly || list.ExitOnKey || list.HArrows);
  EXPECT_EQ(list.LineWidth, 256);
  EXPECT_EQ(list.HOffset, 30);
  EXPECT_EQ(list.VisibleWidth, 20);
  EXPECT_TRUE(list.HScroll);
  EXPECT_EQ(list.ListColumn, 11);
  EXPECT_EQ(list.ListRow, 5);
  EXPECT_EQ(list.Key, Scan::Down);
  EXPECT_TRUE(list.Extended);
  EXPECT_EQ(list.MouseColumn, 12);
  EXPECT_EQ(list.MouseRow, 7);
}

TEST_F(PickListTest, TheKeysThatEndARunAndWhatTheyReturn) {
  struct Case {
    const char* name;
    Script key;
    std::uint8_t code;
    const char* result;
  };
  const Case cases[] = {
      {"Esc", [](SimConsole& c) { c.Esc(); }, 27, ""},
      {"Enter", [](SimConsole& c) { c.Enter(); }, 13, "Line 1"},
      {"Tab", [](SimConsole& c) { c.Tab(); }, 9, "Line 1"},
      {"F10", [](SimConsole& c) { c.Key(Scan::F10); }, 68, "Line 1"},
      {"Shift+Tab", [](SimConsole& c) { c.ShiftTab(); }, 15, "Line 1"},
      {"Alt+X", [](SimConsole& c) { c.Alt('x'); }, 45, "Line 1"},
      {"Ctrl+A", [](SimConsole& c) { c.Ctrl('a'); }, 1, "Line 1"},
      // Its scan code is Esc's code; as any key with Alt, it leaves with the line.
      {"Alt+]", [](SimConsole& c) { c.Alt(']'); }, 27, "Line 1"},
  };
  NumberedLines(10);
  for (const Case& c : cases) {
    Reset();
    m.console.Key(Scan::Down);
    c.key(m.console);
    EXPECT_EQ(RunList(), c.code) << c.name;
    EXPECT_EQ(list.Result, c.result) << c.name;
    EXPECT_TRUE(m.console.ScriptDone()) << c.name;
  }
}

TEST_F(PickListTest, OtherKeysDoNotEndTheRun) {
  NumberedLines(10);
  // Without HScroll Ctrl+L does nothing, so Ctrl ends the run as any Ctrl key does.
  m.console.Key(Scan::F1).Key(Scan::Delete).Type("\x01").Enter();
  RunList();
  EXPECT_EQ(list.Key, 1);  // the first key that ended the run was Ctrl+A
  m.console.Key(Scan::F1).Key(Scan::Delete).Enter();
  EXPECT_EQ(RunList(), 13);
}

TEST_F(PickListTest, ClicksMoveSelectOrLeave) {
  NumberedLines(10);
  // A single click moves the bar only; Enter then picks the line.
  m.console.Click(15, 8).Enter();
  EXPECT_EQ(RunList(), 13);
  EXPECT_EQ(list.Result, "Line 2");
  EXPECT_TRUE(m.console.ScriptDone());

  // A double click picks the line with key 13.
  m.console.Step(500).Click(15, 9).Click(15, 9);
  EXPECT_EQ(RunList(), 13);
  EXPECT_EQ(list.Result, "Line 3");

  // A click outside the frame ends the run with the current line and key 0.
  m.console.Step(500).Click(50, 20);
  EXPECT_EQ(RunList(), 0);
  EXPECT_EQ(list.Result, "Line 3");

  // Clicks on the frame's top and bottom rows step like Up and Down.
  m.console.Step(500).Click(15, list.FrameBottom).Step(500).Click(15, list.FrameBottom).Step(500);
  m.console.Click(15, list.FrameTop).Step(500).Enter();
  RunList();
  EXPECT_EQ(list.Result, "Line 4");
}

// A double click that picks a line ends the run only when it is let go: whatever runs next (the
// form's group under the viewer) would otherwise take the held second press as its own click.
TEST_F(PickListTest, ADoubleClickThatPicksALineIsLetGoFirst) {
  NumberedLines(10);
  m.console.Click(15, 9).Press(15, 9).Step(200).Release(15, 9).Step(20).Enter();
  EXPECT_EQ(RunList(), 13);
  EXPECT_EQ(list.Result, "Line 3");
  Reset();
  EXPECT_EQ(RunList(), 13);
  EXPECT_EQ(list.Result, "Line 0");
}

// A button held still on the bar's line wakes the program for nothing until it moves or is let go.
TEST_F(PickListTest, AButtonHeldOnTheBarWaitsForInput) {
  NumberedLines(10);
  for (std::uint8_t button : {std::uint8_t{1}, std::uint8_t{2}}) {
    SCOPED_TRACE(button);
    Reset();
    m.console.Click(15, 8, button).Step(500).Press(15, 8, button).Step(5000);
    m.console.Release(15, 8).Step(500).Enter();
    const int sleeps = m.console.Sleeps();
    EXPECT_EQ(RunList(), 13);
    EXPECT_EQ(list.Result, "Line 2");
    EXPECT_LT(m.console.Sleeps() - sleeps, 20);
  }
}

TEST_F(PickListTest, HoldingOnTheDownArrowRepeatsButThePageMarkTurnsOnePage) {
  NumberedLines(100);
  // The arrow is on the bar column's second row from the bottom.
  m.console.Press(BarColumn, list.ListRow + list.Rows).Step(200).Release(BarColumn, 10).Enter();
  RunList();
  EXPECT_GT(list.Current, 5);
  EXPECT_LT(list.Current, 99);
  EXPECT_EQ(BrokenInvariant(), "");

  Reset();
  m.console.Press(BarColumn, list.ListRow + list.Rows - 1).Step(300);
  m.console.Release(BarColumn, list.ListRow + list.Rows - 1).Enter();
  RunList();
  EXPECT_EQ(list.Current, 5);
}

TEST_F(PickListTest, ThreeRowsShowArrowsOnlyAndEightRowsMarksAndThumb) {
  list.Rows = 3;
  NumberedLines(10);
  m.console.Enter();
  RunList();
  const std::string top = std::string() + Cp(179) + Cp(179) + Cp(25);
  EXPECT_EQ(BarColumnText().substr(1, 3), top);
  m.console.Key(Scan::End).Enter();
  RunList();
  const std::string bottom = std::string() + Cp(24) + Cp(179) + Cp(179);
  EXPECT_EQ(BarColumnText().substr(1, 3), bottom);
  // The middle cell is the upper page mark's and the lower one's: it turns a page up.
  m.console.Click(BarColumn, list.ListRow + 2).Step(20).Enter();
  RunList();
  EXPECT_EQ(list.Current, 6);

  Reset();
  list.Rows = 8;  // frame rows 5..14: arrows 6 and 13, marks 7 and 12, thumb cells 8..11
  NumberedLines(40);
  m.console.Enter();
  RunList();
  std::string bar = BarColumnText();
  EXPECT_EQ(bar.substr(1, 8), std::string() + Cp(179) + Cp(179) + Cp(176) + Cp(179) + Cp(179) +
                                  Cp(179) + Cp(7) + Cp(25));
  const std::uint8_t active =
      static_cast<std::uint8_t>(list.Colours.ListTextBg * 16 + list.Colours.ListMarkFg);
  EXPECT_EQ(m.Attr(BarColumn, 8), active);
  m.console.Key(Scan::End).Enter();
  RunList();
  bar = BarColumnText();
  EXPECT_EQ(bar.substr(1, 8), std::string() + Cp(24) + Cp(7) + Cp(179) + Cp(179) + Cp(179) +
                                  Cp(176) + Cp(179) + Cp(179));
}

TEST_F(PickListTest, HorizontalScrollingStopsWhereTheLongestLineEnds) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
  SetLines({alphabet, "short", alphabet});
  list.HScroll = true;
  list.HOffset = 1;
  list.LineWidth = 31;  // one beyond the longest line, as the text viewer sets it
  list.VisibleWidth = 10;
  list.ColumnWidth = 12;
  for (int i = 0; i < 25; ++i) m.console.Key(Scan::Right);
  m.console.Enter();
  RunList();
  EXPECT_EQ(list.HOffset, 21);
  EXPECT_EQ(m.Text(11, 6, 10), "UVWXYZ0123");  // the bar: the visible part of line 0
  EXPECT_EQ(m.Text(11, 7, 11), "          " + std::string(1, Cp(179)));  // padded, frame kept

  m.console.Key(Scan::CtrlLeft, ShiftFlag::Ctrl).Enter();
  RunList();
  EXPECT_EQ(list.HOffset, 1);
  m.console.Key(Scan::CtrlRight, ShiftFlag::Ctrl).Enter();
  RunList();
  EXPECT_EQ(list.HOffset, 21);
  m.console.Key(Scan::Down).Key(Scan::Home).Enter();
  RunList();
  EXPECT_EQ(list.HOffset, 1);
  EXPECT_EQ(list.Current, 1);  // Home first takes the view back to column 1
  EXPECT_EQ(m.Text(11, 7, 10), "short     ");
  m.console.Key(Scan::Home).Enter();
  RunList();
  EXPECT_EQ(list.Current, 0);
}

TEST_F(PickListTest, HorizontalScrollingReachesTheLastCharacterAndNoFurther) {
  struct Case {
    const char* name;
    std::size_t longest;
    int lineWidth, right, ctrlRight;
  };
  // LineWidth one beyond the longest line: the last column in view is that line's last.
  const Case cases[] = {
      {"lines that fit do not scroll", 10, 11, 1, 1},
      {"one character more scrolls one column", 11, 12, 2, 2},
      {"a line of 254 characters", 254, 255, 245, 245},
      {"a line of 255 characters", 255, 256, 246, 246},
  };
  for (const Case& c : cases) {
    Reset();
    std::string line(c.longest - 1, 'a');
    line += 'Z';
    SetLines({line});
    list.HScroll = true;
    list.HOffset = 1;
    list.LineWidth = static_cast<std::uint16_t>(c.lineWidth);
    list.VisibleWidth = 10;
    list.ColumnWidth = 12;
    for (int i = 0; i < 300; ++i) m.console.Key(Scan::Right);
    m.console.Enter();
    RunList();
    EXPECT_EQ(list.HOffset, c.right) << c.name;
    EXPECT_EQ(m.Char(11 + static_cast<int>(c.longest) - c.right, 6), 'Z') << c.name;
    m.console.Key(Scan::CtrlLeft, ShiftFlag::Ctrl).Key(Scan::CtrlRight, ShiftFlag::Ctrl).Enter();
    RunList();
    EXPECT_EQ(list.HOffset, c.ctrlRight) << c.name;
  }
}

TEST_F(PickListTest, JumpingToALetterSkipsTreeLinesAndWrapsOnce) {
  SetLines({"apple", "Banana", "  [Cherry", Cp(179) + std::string(" ") + Cp(192) + "Date", "Berry",
            "", "bogus"});
  struct Case {
    const char* typed;
    int current;
  };
  const Case cases[] = {{"b", 1}, {"b", 4}, {"b", 1}, {"c", 2}, {"d", 3}, {"a", 3}, {"x", 3}};
  for (const Case& c : cases) {
    m.console.Type(c.typed).Enter();
    RunList();
    EXPECT_EQ(list.Current, c.current) << c.typed;
  }
  // A hit beyond the first page is reached step by step from the top: it ends on the bottom row.
  std::vector<std::string> many(30, "x");
  many[20] = "Target";
  SetLines(many);
  m.console.Type("t").Enter();
  RunList();
  EXPECT_EQ(list.Current, 20);
  EXPECT_EQ(list.Top, 16);
  EXPECT_EQ(list.CurrentRow, 5);
}

TEST_F(PickListTest, WithExitOnKeyPrintableKeysAndFunctionKeysEndTheRun) {
  NumberedLines(10);
  list.ExitOnKey = true;
  m.console.Type("L");
  EXPECT_EQ(RunList(), 'L');
  EXPECT_EQ(list.Current, 0);
  m.console.Key(Scan::F1);
  EXPECT_EQ(RunList(), Scan::F1);
}

TEST_F(PickListTest, TheBarMovesAndTheOldLineIsPutBack) {
  NumberedLines(2);
  // The screen as the list waits for the Enter: the bar on line 1, line 0 in the list colours.
  m.console.Key(Scan::Down).Step(100).Enter();
  RunList();
  const VideoMemory& waiting = m.console.LastFrame();
  EXPECT_EQ(m.Text(11, 6, 20), "Line 0              ");
  EXPECT_EQ(waiting.Attr(10, 5), ListAttr());
  EXPECT_EQ(waiting.Attr(29, 5), ListAttr());
  EXPECT_EQ(waiting.Attr(10, 6), BarAttr());
  EXPECT_EQ(waiting.Attr(29, 6), BarAttr());
  // The run takes the bar off as it ends.
  EXPECT_EQ(m.Attr(11, 7), ListAttr());
  // Rows below a short list are blanked as wide as the lines.
  EXPECT_EQ(m.Text(11, 8, 21), std::string(20, ' ') + Cp(179));
}

TEST_F(PickListTest, AnEmptyListDrawsNothingAndReturnsNothing) {
  WriteAt(m.cx, 11, 6, "untouched", 0x07);
  SetLines({});
  m.console.Key(Scan::Down).Key(Scan::End).Key(Scan::PgDn).Type("a").Enter();
  EXPECT_EQ(RunList(), 13);
  EXPECT_EQ(list.Result, "");
  EXPECT_EQ(m.Text(11, 6, 9), "untouched");
  EXPECT_EQ(m.Attr(11, 6), 0x07);
}

TEST_F(PickListTest, DisplayOnlyDrawsOnceAndLeavesTheKeyAlone) {
  NumberedLines(10);
  list.DisplayOnly = true;
  list.Current = 3;
  list.CurrentRow = 4;
  EXPECT_EQ(RunList(), 99);
  EXPECT_EQ(list.Result, "Line 3");
  EXPECT_EQ(m.Text(11, 9, 6), "Line 3");
  EXPECT_EQ(m.Attr(11, 9), ListAttr());  // no bar
}

TEST_F(PickListTest, APositionLeftByALongerListIsBroughtBackInside) {
  NumberedLines(30);
  m.console.Key(Scan::End).Enter();
  RunList();
  NumberedLines(3);
  m.console.Enter();
  RunList();
  EXPECT_EQ(list.Result, "Line 2");
  EXPECT_EQ(BrokenInvariant(), "");
}

#include "toolkit/editline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "platform/pc/pc.h"
#include "support/started_machine.h"
#include "toolkit/context.h"
#include "toolkit/events.h"

namespace {

constexpr std::uint8_t TextAttr = 0x70;    // scheme 4: black on light grey
constexpr std::uint8_t MarkedAttr = 0x07;  // the same reversed
constexpr std::uint8_t FreshAttr = 0x7F;   // white on light grey

// Mouse reports and keys reach the PC by separate queues; a pause after each report keeps them in
// the order a user makes them, and keeps motion reports from merging.
SimConsole& ClickAt(SimConsole& c, int column, int row) {
  return c.Press(column, row).Step(20).Release(column, row).Step(20);
}

class EditLineTest : public testing::Test {
 protected:
  void SetUp() override {
    s.FillScreen();
    InitEditLine(s.m.cx, e);
  }
  // One run on the text in columns x+1..x+width of row y; gives the key that ended it.
  std::uint8_t Run(std::uint8_t x = 10, std::uint8_t y = 5, std::uint8_t width = 20) {
    std::uint8_t key = 0;
    RunEditLine(s.m.cx, e, text, x, y, width, key);
    return key;
  }
  SimConsole& console() { return s.m.console; }

  StartedMachine s;
  EditLine e;
  EditText text;
};

TEST_F(EditLineTest, KeysOnAnUntouchedOrTouchedText) {
  struct Case {
    const char* name;
    const char* start;
    std::function<void(SimConsole&)> script;
    const char* result;
  };
  const Case cases[] = {
      {"first typed character replaces the text", "hello", [](SimConsole& c) { c.Type("x"); }, "x"},
      {"a cursor key keeps it", "hello", [](SimConsole& c) { c.Key(Scan::End).Type("x"); },
       "hellox"},
      {"Home then typing inserts in front", "hello",
       [](SimConsole& c) { c.Key(Scan::Home).Type("ab"); }, "abhello"},
      {"a space typed at the end is removed", "hello",
       [](SimConsole& c) { c.Key(Scan::End).Type(" "); }, "hello"},
      {"trailing blanks of the text given are removed", "hi   ", [](SimConsole&) {}, "hi"},
      {"Delete keeps the untouched state", "hello",
       [](SimConsole& c) { c.Key(Scan::Delete).Type("z"); }, "z"},
      {"Delete under the cursor", "hello",
       [](SimConsole& c) { c.Key(Scan::Home).Key(Scan::Delete); }, "ello"},
      {"Backspace after the cursor moved", "hello",
       [](SimConsole& c) { c.Key(Scan::End).Backspace().Backspace(); }, "hel"},
      {"Backspace in the first column does nothing", "hello",
       [](SimConsole& c) { c.Backspace().Key(Scan::Right).Backspace().Backspace(); }, "ello"},
      {"overwrite mode replaces", "hello",
       [](SimConsole& c) { c.Key(Scan::Home).Key(Scan::Insert).Type("HE"); }, "HEllo"},
      {"Ctrl+letter is not typed", "hello", [](SimConsole& c) { c.Key(Scan::End).Ctrl('b'); },
       "hello"},
      {"300 characters keep 255", "", [](SimConsole& c) { c.Type(std::string(300, 'q')); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text = c.start;
    c.script(console());
    console().Enter();
    EXPECT_EQ(Run(), 13);
    EXPECT_EQ(text.str(), c.result ? std::string(c.result) : std::string(255, 'q'));
  }
}

TEST_F(EditLineTest, EveryRunStartsInInsertModeAndUntouched) {
  text = "abc";
  console().Key(Scan::Insert).Enter();  // overwrite on in the first run
  Run();
  console().Type("z").Enter();
  Run();
  EXPECT_EQ(text, "z");  // Fresh again, and inserting: nothing of "abc" remains either way
  EXPECT_FALSE(s.m.cx.system.Overwrite);
}

TEST_F(EditLineTest, WidthLimitRefusesTheLastColumnWithABell) {
  e.LimitToWidth = true;
  console().Type(std::string(60, 'a')).Enter();
  Run(10, 5, 60);
  EXPECT_EQ(text.size(), 59u);
  EXPECT_EQ(console().Bells(), 1);
  // Right in the last column rings twice and does not move.
  text = std::string(70, 'b');
  console().Key(Scan::End).Key(Scan::Right).Enter();
  int before = console().Bells();
  Run(10, 5, 60);
  EXPECT_EQ(console().Bells() - before, 2);
  EXPECT_EQ(e.CursorColumn, 60);
  EXPECT_EQ(e.Scroll, 11);
  // A text of 59 takes no insertion anywhere, not even in its middle.
  text = std::string(59, 'c');
  console().Key(Scan::Home);
  for (int i = 0; i < 20; ++i) console().Key(Scan::Right);
  console().Type("X").Enter();
  before = console().Bells();
  Run(10, 5, 60);
  EXPECT_EQ(text, std::string(59, 'c'));
  EXPECT_EQ(console().Bells() - before, 1);
}

// The cursor reaches position 256, one past a full text; the mark goes there with it.
TEST_F(EditLineTest, TheMarkReachesThePositionPastAFullText) {
  const std::string full(255, 'f');
  // Enter with Shift held ends the run and keeps the mark as the last key drew it.
  const KeyStroke shiftEnter{13, 28, ShiftFlag::LeftShift};
  auto markedCells = [&] {
    int n = 0;
    for (int column = 11; column <= 30; ++column) n += s.m.Attr(column, 5) == MarkedAttr;
    return n;
  };
  // Shift+Home from the end marks the whole text: every cell of the field.
  text = full;
  console().Key(Scan::End).Key(Scan::Home, ShiftFlag::LeftShift).Key(shiftEnter);
  Run(10, 5, 20);
  EXPECT_EQ(e.MarkStart, 256);
  EXPECT_EQ(e.MarkEnd, 1);
  EXPECT_EQ(markedCells(), 20);
  // Shift+Right from the last character onto 256 marks those two positions alone.
  console().Key(Scan::End).Key(Scan::Left).Key(Scan::Right, ShiftFlag::LeftShift).Key(shiftEnter);
  Run(10, 5, 20);
  EXPECT_EQ(e.MarkStart, 255);
  EXPECT_EQ(e.MarkEnd, 256);
  EXPECT_EQ(markedCells(), 2);
  EXPECT_EQ(s.m.Attr(29, 5), MarkedAttr);
  EXPECT_EQ(s.m.Attr(30, 5), MarkedAttr);
}

// A paste goes in as its characters typed, up to the limit, with one bell when it is cut; the
// run goes on after it.
TEST_F(EditLineTest, APasteIsTypedUpToTheLimitWithOneBell) {
  struct Case {
    const char* name;
    bool limitToWidth;
    const char* start;
    std::function<void(SimConsole&)> script;
    std::string result;
    int bells;
  };
  const Case cases[] = {
      {"replaces an untouched text", true, "old", [](SimConsole& c) { c.Paste("two lines"); },
       "two lines", 0},
      {"inserts where the cursor is", true, "held",
       [](SimConsole& c) { c.Key(Scan::Home).Key(Scan::Right).Paste("ELLO W").Type("!"); },
       "hELLO W!eld", 0},
      {"overwrites in overwrite mode", false, "abcdef",
       [](SimConsole& c) { c.Key(Scan::Home).Key(Scan::Insert).Paste("XY"); }, "XYcdef", 0},
      {"cut at the field's width", true, "",
       [](SimConsole& c) { c.Paste(std::string(70, 'p')).Type("q"); }, std::string(59, 'p'), 2},
      {"cut at the text's capacity", false, "",
       [](SimConsole& c) { c.Paste(std::string(300, 'p')); }, std::string(255, 'p'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitEditLine(s.m.cx, e);
    e.LimitToWidth = c.limitToWidth;
    text = c.start;
    const int before = console().Bells();
    c.script(console());
    console().Enter();
    EXPECT_EQ(Run(10, 5, 60), 13);
    EXPECT_EQ(text.str(), c.result);
    EXPECT_EQ(console().Bells() - before, c.bells);
  }
}

// A paste that no edit line takes is dropped: it does not wait for the next field.
TEST_F(EditLineTest, APasteReadByAnotherLoopIsDropped) {
  console().Paste("lost").Type("k").Paste("kept").Enter();
  const DeliveredEvent paste = WaitEvent(s.m.cx);
  EXPECT_EQ(paste.Extended, true);
  EXPECT_EQ(paste.Key, Scan::Paste);
  EXPECT_EQ(WaitEvent(s.m.cx).Key, 'k');
  text = "";
  Run();
  EXPECT_EQ(text, "kept");
}

TEST_F(EditLineTest, EndScrollsALongTextToItsEnd) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('A' + i % 26);
  text = hundred;
  console().Key(Scan::End).Enter();
  Run(20, 5, 38);
  EXPECT_EQ(e.Scroll, 63);
  EXPECT_EQ(e.CursorColumn, 38);
  EXPECT_EQ(s.m.Text(21, 5, 37), hundred.substr(63));
  EXPECT_EQ(s.m.Char(58, 5), ' ');
  EXPECT_EQ(s.m.Attr(58, 5), TextAttr);
  EXPECT_EQ(s.m.Char(59, 5), '.');  // nothing past the field
  // Backspace in the first visible column does nothing even when scrolled.
  console().Key(Scan::End).Key(Scan::Home).Key(Scan::End);
  for (int i = 0; i < 37; ++i) console().Key(Scan::Left);
  console().Backspace().Enter();
  Run(20, 5, 38);
  EXPECT_EQ(text, hundred);
  EXPECT_EQ(e.CursorColumn, 1);
  EXPECT_EQ(e.Scroll, 63);
}

TEST_F(EditLineTest, FirstDrawingShowsTheUntouchedLook) {
  text = "abc";
  console().Enter();
  Run(10, 5, 6);
  EXPECT_EQ(s.m.Text(11, 5, 6), "abc   ");
  for (int column = 11; column <= 16; ++column) EXPECT_EQ(s.m.Attr(column, 5), FreshAttr);
  EXPECT_EQ(s.m.Char(10, 5), '.');
  EXPECT_EQ(s.m.Char(17, 5), '.');
}

TEST_F(EditLineTest, ClickPastTheEndThenTypingPadsWithBlanks) {
  text = "abc";
  ClickAt(console(), 16, 5).Type("X").Enter();  // text ends in column 13; position 6
  Run(10, 5, 20);
  EXPECT_EQ(text, "abc  X");
}

TEST_F(EditLineTest, ShiftLeftMarksInInverseUntilAKeyWithoutShift) {
  text = "hello";
  console()
      .Key(Scan::End)
      .Key(Scan::Left, ShiftFlag::LeftShift)
      .Key(Scan::Left, ShiftFlag::LeftShift);
  console().Enter();
  Run(10, 5, 20);
  EXPECT_EQ(s.m.Attr(13, 5), TextAttr);
  EXPECT_EQ(s.m.Attr(14, 5), MarkedAttr);  // 'l'
  EXPECT_EQ(s.m.Attr(15, 5), MarkedAttr);  // 'o'
  EXPECT_EQ(s.m.Attr(16, 5), TextAttr);
  console().Key(Scan::End).Key(Scan::Left, ShiftFlag::LeftShift).Key(Scan::Left).Enter();
  Run(10, 5, 20);
  for (int column = 11; column <= 30; ++column) EXPECT_EQ(s.m.Attr(column, 5), TextAttr);
}

TEST_F(EditLineTest, ClicksAwayFromTheFieldEndAsEsc) {
  struct Case {
    int column, row;
    bool ends;
  };
  const Case cases[] = {
      {15, 3, true}, {15, 4, false}, {15, 6, false}, {15, 7, true},
      {9, 5, false}, {8, 5, true},   {31, 5, false}, {32, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    text = "abc";
    ClickAt(console(), c.column, c.row);
    if (!c.ends) console().Type("x").Enter();
    std::uint8_t key = Run(10, 5, 20);
    if (c.ends) WaitMouseRelease(s.m.cx);
    EXPECT_EQ(key, c.ends ? 27 : 13);
    // A click on the field's row counts as touching the text; one on the frame rows does not.
    const char* kept = c.row != 5 ? "x" : (c.column == 9 || c.column == 31) ? "xabc" : "abcx";
    EXPECT_EQ(text, c.ends ? "abc" : kept);
  }
}

TEST_F(EditLineTest, AltKeyEndsTheRunWithItsScanCode) {
  text = "abc";
  console().Alt('o');
  EXPECT_EQ(Run(), 24);
  EXPECT_TRUE(e.LastExtended);
  console().Tab();
  EXPECT_EQ(Run(), 9);
  EXPECT_FALSE(e.LastExtended);
  console().ShiftTab();
  EXPECT_EQ(Run(), 15);
  EXPECT_TRUE(e.LastExtended);
  console().Type("zz").Esc();
  EXPECT_EQ(Run(), 27);
  EXPECT_EQ(text, "zz");  // the line never restores: the caller decides
}

TEST_F(EditLineTest, DragAlongTheFieldMarksAndScrollsAtTheEnd) {
  text = std::string(60, 'm');
  console().Press(15, 5).Step(20);
  for (int column = 16; column <= 18; ++column) console().Move(column, 5).Step(20);
  console().Move(31, 5).Step(3000);  // held past the right end
  console().Release(31, 5).Step(20).Enter();
  Run(10, 5, 20);
  EXPECT_GT(e.Scroll, 10);
  // The drag's last drawing shows the marked run up to the field's end (Enter does not redraw).
  EXPECT_EQ(s.m.Attr(30, 5), MarkedAttr);
}

// A drag that runs on along the row beyond the field's frame is the left button down away from
// the field, as a click there: the run ends as Esc. It used to turn into a cursor key, so the run
// went on with the cursor already hidden.
TEST_F(EditLineTest, ADragBeyondTheFieldsFrameEndsAsEsc) {
  text = "abc";
  console().Press(15, 5).Step(20);
  for (int column = 16; column <= 18; ++column) console().Move(column, 5).Step(20);
  console().Move(32, 5).Step(200).Release(32, 5).Step(20).Enter();
  EXPECT_EQ(Run(10, 5, 20), 27);
  EXPECT_FALSE(e.LastExtended);
  WaitMouseRelease(s.m.cx);
}

// Whatever arrives, the line writes only its own cells, keeps its text within 255 characters and
// its cursor inside the field and the text.
TEST_F(EditLineTest, RandomKeysAndClicksKeepTheInvariants) {
  struct Geometry {
    std::uint8_t x, y, width;
    bool limit;
  };
  const Geometry geometries[] = {
      {20, 5, 38, false}, {70, 24, 10, false}, {1, 2, 60, true}, {50, 12, 200, false}};
  const std::uint8_t scans[] = {Scan::Left, Scan::Right,  Scan::Home,
                                Scan::End,  Scan::Delete, Scan::Insert};
  std::mt19937 random(20261222);
  // Pointer positions keep off column 80 of row 1, where the screen saver starts.
  auto anyColumn = [&random] { return static_cast<int>(random() % 79 + 1); };
  for (const Geometry& g : geometries) {
    SCOPED_TRACE(testing::Message() << "field " << int(g.x) << "," << int(g.y));
    s.FillScreen('#', 0x1E);
    std::string before;
    for (int row = 1; row <= 25; ++row) before += s.m.Row(row);
    int fieldWidth = g.x + g.width > 80 ? 80 - g.x : g.width;
    for (int round = 0; round < 40; ++round) {
      text = std::string(random() % 256, 'k');
      for (int i = 0; i < 60; ++i) {
        switch (random() % 8) {
          case 0:
            console().Type(std::string(random() % 300, static_cast<char>('a' + i % 26)));
            break;
          case 1:
            console().Key(scans[random() % std::size(scans)]);
            break;
          case 2:
            console().Key(scans[random() % 4], ShiftFlag::LeftShift);
            break;
          case 3:
            console().Backspace();
            break;
          case 4:
            ClickAt(console(), anyColumn(), g.y);
            break;
          case 5: {
            int from = anyColumn(), to = anyColumn();
            console().Press(from, g.y).Step(20);
            for (int step = 0; step < 5; ++step) {
              console()
                  .Move(from + (to - from) * step / 4, g.y)
                  .Step(static_cast<int>(random() % 300));
            }
            console().Release(to, g.y).Step(20);
            break;
          }
          default:
            console().Type("xyz");
            break;
        }
        console().Step(5);  // keys typed before a click are read before it
      }
      console().Enter();
      e.LimitToWidth = g.limit;
      for (int runs = 0; !console().ScriptDone(); ++runs) {
        ASSERT_LT(runs, 100000) << "pending " << console().Pending() << " buttons "
                                << int(s.m.pc.mouse.Buttons()) << " key waiting "
                                << s.m.pc.keyboard.KeyWaiting();
        std::uint8_t key = 0;
        RunEditLine(s.m.cx, e, text, g.x, g.y, g.width, key);
        ASSERT_LE(text.size(), 255u);
        ASSERT_GE(e.CursorColumn, 1);
        ASSERT_LE(e.CursorColumn, fieldWidth);
        ASSERT_LE(e.Scroll + e.CursorColumn, 256);
      }
      for (int row = 1; row <= 25; ++row) {
        std::string now = s.m.Row(row);
        for (int column = 1; column <= 80; ++column) {
          bool inField = row == g.y && column > g.x && column <= g.x + fieldWidth;
          if (!inField) {
            ASSERT_EQ(now[static_cast<std::size_t>(column - 1)],
                      before[static_cast<std::size_t>((row - 1) * 80 + column - 1)])
                << column << "," << row;
          }
        }
      }
    }
  }
}

}  // namespace

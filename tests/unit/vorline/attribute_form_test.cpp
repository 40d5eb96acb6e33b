// The attribute form on the sim console: its fields and buttons by keyboard and mouse, Get
// Dir_Info, and what OK and Cancel give back.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/pc_keys.h"
#include "platform/pc/pc.h"
#include "support/test_machine.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/system.h"
#include "vorline/form.h"

namespace {

struct Form : ::testing::Test {
  TestMachine m;
  Vorline vx{m.cx};
  ShortText<255> remark = "Old remark";
  AttributeCode code = "X M S HD D 10";

  void SetUp() override {
    StartToolkit(m.cx);
    m.cx.colours.CurrentColourScheme = 4;
    m.cx.buttons.HelpLineAllowed = false;
    m.WriteFile("GAMES/x", "");
    ASSERT_EQ(m.pc.dos.ChDir("C:\\GAMES"), 0);
    vx.StartDirectory = "C:\\GAMES";
    vx.SearchDirectory = vx.StartDirectory;
  }
  void Run() { EditDirLine(vx, remark, code); }
  // What the form showed while it waited last.
  std::string Shown(int column, int row, int count) const {
    std::string text;
    for (int c = column; c < column + count; ++c)
      text += static_cast<char>(m.console.LastFrame().Char(c - 1, row - 1));
    return text;
  }
  std::uint8_t ShownAttr(int column, int row) const {
    return m.console.LastFrame().Attr(column - 1, row - 1);
  }
  // The remark field as the screen showed it during the form's last pause: its 60 cells of text,
  // each in the given colours, and the insert cursor in the given column (counted from 0).
  void ExpectRemarkAtLastPause(const std::string& text, int attr, int cursorColumn) {
    ASSERT_GE(m.console.Sleeps(), 2);
    const VideoMemory& frame = m.console.FrameAtLastSleep();
    std::string shown;
    for (int column = 10; column < 70; ++column) {
      shown += static_cast<char>(frame.Char(column, 5));
      EXPECT_EQ(frame.Attr(column, 5), attr) << column;
    }
    EXPECT_EQ(shown, text + std::string(60 - text.size(), ' '));
    EXPECT_EQ(frame.cursorColumn, cursorColumn);
    EXPECT_EQ(frame.cursorRow, 5);
    EXPECT_EQ(frame.cursorStart, 6);
    EXPECT_EQ(frame.cursorEnd, 7);
  }
};

TEST_F(Form, OkGivesTheEditedRemarkAndTheRebuiltCode) {
  code = "x m s hd d  5";  // only the valuation is read from it
  m.console.Type("New remark").Alt('o');
  Run();
  EXPECT_EQ(remark.view(), "New remark");
  EXPECT_EQ(code.view(), "            5");
}

TEST_F(Form, EscAndCancelGiveBothBackAsTheyCame) {
  struct Case {
    const char* name;
    std::function<void(SimConsole&)> keys;
  } cases[] = {
      {"Esc in the remark", [](SimConsole& c) { c.Type("typed").Esc(); }},
      {"Alt+C", [](SimConsole& c) { c.Type("typed").Tab().Key(Scan::Up).Type(" ").Alt('c'); }},
      // Esc does nothing inside a group: the group takes Space after it.
      {"Esc in a group, then Cancel by Tab and Enter",
       [](SimConsole& c) {
         c.Tab().Esc().Type(" ");
         for (int i = 0; i < 6; ++i) c.Tab();
         c.Enter();
       }},
  };
  for (const Case& c : cases) {
    remark = "Old remark";
    code = "X M S HD D 10";
    c.keys(m.console);
    Run();
    EXPECT_EQ(remark.view(), "Old remark") << c.name;
    EXPECT_EQ(code.view(), "X M S HD D 10") << c.name;
  }
}

TEST_F(Form, TheRemarkTakesAtMost59TypedCharacters) {
  m.console.Type(std::string(65, 'r')).Alt('o');
  Run();
  EXPECT_EQ(remark.view(), std::string(59, 'r'));
  EXPECT_GE(m.console.Bells(), 1);
}

TEST_F(Form, EnterInTheRemarkPressesNoButtonAndStartsTheRemarkAfresh) {
  // After Enter the first typed character replaces the text again.
  m.console.Type("first").Enter().Type("second").Enter().Alt('o');
  Run();
  EXPECT_EQ(remark.view(), "second");
}

TEST_F(Form, TheRemarkFieldIsOnTheScreenBeforeTheTurnPauses) {
  // Round the ring back into the remark: the pause of that turn shows the field as the edit line
  // starts it, text untouched and the insert cursor in its first column.
  m.console.Type("Typed").Tab().Tab().Tab().Tab().Tab().Tab().Tab().Tab().Esc();
  Run();
  ColourSet colours;
  ApplyColourScheme(m.cx, colours);
  ASSERT_NE(colours.EditFreshFg, colours.DialogFg);
  ExpectRemarkAtLastPause("Typed", colours.EditBg * 16 + colours.EditFreshFg, 10);
}

TEST_F(Form, AResumedRemarkTurnShowsTheEditBeforeItPauses) {
  // Alt+X has no button: the turn that goes on with "abc" shows the field as the edit left it,
  // in the edit colours with the cursor after the text, all through its pause.
  m.console.Type("abc").Alt('x').Esc();
  Run();
  ColourSet colours;
  ApplyColourScheme(m.cx, colours);
  ASSERT_NE(colours.EditBg, colours.DialogBg);
  ExpectRemarkAtLastPause("abc", colours.EditBg * 16 + colours.EditFg, 13);
}

TEST_F(Form, TheFormLiesWhereTheLayoutPutsItAndShowsTheCode) {
  const std::string row3 = m.Row(3);
  m.console.Step(10).Esc();
  Run();
  EXPECT_EQ(Shown(7, 3, 1), "\xC9");  // double frame from column 7, row 3
  EXPECT_EQ(Shown(74, 23, 1), "\xBC");
  EXPECT_NE(Shown(7, 3, 68).find("C:\\GAMES"), std::string::npos);
  EXPECT_EQ(Shown(11, 4, 6), "Remark");
  EXPECT_EQ(Shown(10, 5, 1), "\xDA");  // the remark box
  EXPECT_EQ(Shown(11, 6, 10), "Old remark");
  EXPECT_EQ(Shown(11, 8, 9), "Valuation");
  EXPECT_EQ(Shown(43, 8, 5), "Other");
  EXPECT_EQ(Shown(11, 14, 16), "Operating system");
  EXPECT_EQ(Shown(43, 14, 10), "Runs where");
  // Valuation 10 opens scrolled: items 8, 9 and 10, the bar on the last row.
  EXPECT_EQ(Shown(11, 10, 7), " ( )  8");
  EXPECT_EQ(Shown(11, 11, 7), " ( )  9");
  EXPECT_EQ(Shown(11, 12, 7), " (\x07) 10");
  EXPECT_EQ(Shown(43, 10, 27), " [X] Directory inspected   ");
  EXPECT_EQ(Shown(11, 17, 21), " (\x07) Dos program     ");
  EXPECT_EQ(Shown(43, 17, 27), " (\x07) Install on Hard disk  ");
  EXPECT_NE(Shown(12, 21, 60).find("OK"), std::string::npos);
  EXPECT_NE(Shown(12, 21, 60).find("Get Dir_Info"), std::string::npos);
  EXPECT_NE(Shown(12, 21, 60).find("Cancel"), std::string::npos);
  // The screen under the form is back.
  EXPECT_EQ(m.Row(3), row3);
}

TEST_F(Form, AClickIntoAGroupGivesItTheFocusAndTabMovesOn) {
  // The Other group's frame, then Tab to Operating system, Down and Space there.
  m.console.Step(10).Click(44, 9).Step(10).Tab().Key(Scan::Down).Type(" ").Alt('o');
  Run();
  EXPECT_EQ(code.view(), "X M S HD W 10");
}

// Tab is Tab whatever key came before the click that chose the field: here Down, read while a
// button had the focus, which leaves the form's last event wait with an extended key.
TEST_F(Form, TabAfterAClickMovesOnWhateverKeyCameBefore) {
  struct Case {
    const char* name;
    std::function<void(SimConsole&)> keys;
    const char* remark;
    const char* code;
  } cases[] = {
      {"from the Other group to Operating system",
       [](SimConsole& c) {
         c.ShiftTab().Key(Scan::Down).Step(10).Click(44, 9).Step(10);
         c.Tab().Key(Scan::Down).Type(" ");
       },
       "Old remark", "X M S HD W 10"},
      {"from the remark to Valuation",
       [](SimConsole& c) {
         c.ShiftTab().Key(Scan::Down).Step(10).Click(20, 6).Step(10);
         c.Type("new").Tab().Key(Scan::Up).Type(" ");
       },
       "new", "X M S HD D  9"},
  };
  for (const Case& c : cases) {
    remark = "Old remark";
    code = "X M S HD D 10";
    c.keys(m.console);
    m.console.Alt('o');
    Run();
    EXPECT_EQ(remark.view(), c.remark) << c.name;
    EXPECT_EQ(code.view(), c.code) << c.name;
  }
}

// Alt with a letter no button carries, Alt+] among them (its scan code is Esc's code), neither
// cancels the form nor takes the focus from the field: what is typed next still counts.
TEST_F(Form, AltWithALetterNoButtonHasLeavesTheFieldAtWork) {
  struct Case {
    const char* name;
    std::function<void(SimConsole&)> keys;
    const char* remark;
    const char* code;
  } cases[] = {
      {"Alt+X in the remark", [](SimConsole& c) { c.Type("abc").Alt('x').Type("def"); }, "abcdef",
       "X M S HD D 10"},
      {"Alt+] in the remark", [](SimConsole& c) { c.Type("abc").Alt(']').Type("def"); }, "abcdef",
       "X M S HD D 10"},
      {"Alt+X in a group", [](SimConsole& c) { c.Tab().Alt('x').Key(Scan::Up).Type(" "); },
       "Old remark", "X M S HD D  9"},
      {"Alt+] in a group", [](SimConsole& c) { c.Tab().Alt(']').Key(Scan::Up).Type(" "); },
       "Old remark", "X M S HD D  9"},
      {"Alt+] while OK has the focus",
       [](SimConsole& c) { c.Type("abc").ShiftTab().ShiftTab().ShiftTab().Alt(']'); }, "abc",
       "X M S HD D 10"},
  };
  for (const Case& c : cases) {
    remark = "Old remark";
    code = "X M S HD D 10";
    c.keys(m.console);
    m.console.Alt('o');
    Run();
    EXPECT_EQ(remark.view(), c.remark) << c.name;
    EXPECT_EQ(code.view(), c.code) << c.name;
  }
}

TEST_F(Form, GetDirInfoTakesAtMost60CharactersAndGivesTheFocusToTheRemark) {
  const std::string line75 = std::string(40, 'a') + std::string(35, 'b');
  m.WriteFile("GAMES/FILE_ID.DIZ", line75 + "\r\n");
  // Alt+G from inside a group; Enter picks the line; Enter in the remark then does nothing more.
  m.console.Tab().Alt('g').Step(10).Enter().Step(10).Enter().Alt('o');
  Run();
  EXPECT_EQ(remark.view(), line75.substr(0, 60));
}

TEST_F(Form, CancelAfterGetDirInfoGivesTheRemarkAsItCame) {
  m.WriteFile("GAMES/FILE_ID.DIZ", "From the file\r\n");
  m.console.Alt('g').Step(10).Enter().Step(10).Alt('c');
  Run();
  EXPECT_EQ(remark.view(), "Old remark");
}

TEST_F(Form, NothingFoundAtTheRootLeavesTheRemark) {
  vx.StartDirectory = vx.SearchDirectory = "C:";
  // The "Done" box and the "No Dir_Info file present" box, each closed with Enter.
  m.console.Alt('g').Step(10).Enter().Step(10).Enter().Step(10).Alt('o');
  Run();
  EXPECT_EQ(remark.view(), "Old remark");
  EXPECT_TRUE(m.console.Tones().empty());  // no question, so no beep
}

}  // namespace

namespace {

// A picked line that reads "NoFile" cannot be told from a missing file.
TEST_F(Form, APickedLineThatReadsNoFileCountsAsNoFile) {
  m.WriteFile("GAMES/FILE_ID.DIZ", "NoFile\r\n");
  m.console.Alt('g').Step(10).Enter().Step(10);  // the script ends while the box waits
  EXPECT_ANY_THROW(Run());
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += Shown(1, row, 80);
  EXPECT_NE(screen.find("No Dir_Info file present"), std::string::npos);
  EXPECT_NE(screen.find("in this directory."), std::string::npos);
}

}  // namespace

namespace {

// The press that picks a line, or ends the viewer outside its window, is still held when the
// form takes over again: it belongs to the viewer, and the remark keeps the focus for typing.
TEST_F(Form, APickByMouseLeavesTheFocusInTheRemark) {
  m.WriteFile("GAMES/FILE_ID.DIZ", "first\r\nsecond\r\nthird\r\n");
  struct Case {
    const char* name;
    std::function<void(SimConsole&)> pick;
    const char* picked;
  } cases[] = {
      // A double click on the third line, row 8, held for a tenth of a second.
      {"double click on a line",
       [](SimConsole& c) { c.Click(20, 8).Step(50).Press(20, 8).Step(100).Release(20, 8); },
       "third"},
      // A press outside the window, far from the remark field.
      {"press outside the window",
       [](SimConsole& c) { c.Key(Scan::Down).Step(10).Press(3, 20).Step(100).Release(3, 20); },
       "second"},
  };
  for (const Case& c : cases) {
    remark = "Old remark";
    vx.SearchDirectory = vx.StartDirectory;
    m.console.Alt('g').Step(10);
    c.pick(m.console);
    // Right keeps the picked text; the typed letters then go to its end.
    m.console.Step(10).Key(Scan::End).Type("!").Alt('o');
    Run();
    EXPECT_EQ(remark.view(), std::string(c.picked) + "!") << c.name;
  }
}

}  // namespace

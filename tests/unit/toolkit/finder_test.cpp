#include "toolkit/finder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/machine_options.h"
#include "support/started_machine.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/msgbox.h"

namespace {

// The pauses keep press and release apart in time; returning the console lets the script go on.
SimConsole& ClickAt(SimConsole& c, int column, int row) {
  return c.Press(column, row).Step(20).Release(column, row).Step(20);
}

class FinderTest : public testing::Test {
 protected:
  void SetUp() override {
    s.FillScreen();
    Prepare();
  }
  // As the list search prepares the record.
  void Prepare() {
    InitTextEntry(s.m.cx, t);
    t.FieldWidth = 38;
    t.LimitInput = false;
  }
  std::uint8_t Run(EditText& text) {
    // No case expects 99, so a mode left unset fails the comparison.
    std::uint8_t mode = 99;
    RunFinder(s.m.cx, t, mode, text);
    // The dialog may return with the button still down; this takes the release, so that it can't
    // leak into the next case.
    WaitMouseRelease(s.m.cx);
    return mode;
  }
  SimConsole& console() { return s.m.console; }
  StartedMachine s;
  TextEntry t;
};

TEST_F(FinderTest, OutcomesOfEachWayOut) {
  struct Case {
    const char* name;
    std::function<void(SimConsole&)> script;
    std::uint8_t mode;
    const char* text;
  };
  // Rows: the buttons lie on row 13 at columns 22, 35 and 48.
  const Case cases[] = {
      {"typed and Enter at once", [](SimConsole& c) { c.Type("word").Enter(); }, 1, "word"},
      {"Tab to Exact, Enter", [](SimConsole& c) { c.Type("word").Tab().Enter(); }, 2, "word"},
      {"Alt+E", [](SimConsole& c) { c.Type("word").Alt('e'); }, 2, "word"},
      {"Alt+A", [](SimConsole& c) { c.Type("word").Alt('a'); }, 1, "word"},
      {"Shift+Tab to the field, Enter", [](SimConsole& c) { c.Type("word").ShiftTab().Enter(); }, 0,
       "word"},
      {"Esc", [](SimConsole& c) { c.Type("word").Esc(); }, 0, "old"},
      {"Alt+C", [](SimConsole& c) { c.Type("word").Alt('c'); }, 0, "old"},
      {"Tab twice to Cancel, Enter", [](SimConsole& c) { c.Type("word").Tab().Tab().Enter(); }, 0,
       "old"},
      {"click on Exact", [](SimConsole& c) { ClickAt(c.Type("word").Step(20), 38, 13); }, 2,
       "word"},
      {"click on Cancel", [](SimConsole& c) { ClickAt(c.Type("word").Step(20), 50, 13); }, 0,
       "old"},
      {"click away from the field", [](SimConsole& c) { ClickAt(c.Type("word").Step(20), 5, 20); },
       0, "old"},
      // Inside the dialog, a click on neither the field nor a button does nothing.
      {"click inside beside the buttons, typing on",
       [](SimConsole& c) { ClickAt(c.Type("wo").Step(20), 60, 13).Type("rd").Enter(); }, 1, "word"},
      {"Alt+X, typing on", [](SimConsole& c) { c.Type("wo").Alt('x').Type("rd").Enter(); }, 1,
       "word"},
      {"Alt+], typing on", [](SimConsole& c) { c.Type("wo").Alt(']').Type("rd").Enter(); }, 1,
       "word"},
      // A press on Cancel let go elsewhere chooses nothing and leaves the dialog open.
      {"press on Cancel, let go elsewhere, Alt+E",
       [](SimConsole& c) {
         c.Type("word").Step(20).Press(50, 13).Step(20).Move(50, 15).Step(20).Release(50, 15);
         c.Step(20).Alt('e');
       },
       2, "word"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare();
    EditText text = "old";
    c.script(console());
    EXPECT_EQ(Run(text), c.mode);
    EXPECT_EQ(text.str(), c.text);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.m.Row(row), std::string(80, '.'));
  }
}

// On a screen of more than 25 rows the dialog lies ten rows lower, and its buttons answer there.
TEST(TallFinder, TheDialogAndItsButtonsLieTenRowsLower) {
  StartedMachine s(Rows(50));
  s.FillScreen();
  TextEntry t;
  InitTextEntry(s.m.cx, t);
  t.FieldWidth = 38;
  t.LimitInput = false;
  ASSERT_EQ(t.DialogTop, 18);
  EditText text = "old";
  ClickAt(s.m.console.Type("word").Step(20), 38, 23);  // Exact
  std::uint8_t mode = 0;
  RunFinder(s.m.cx, t, mode, text);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(text.str(), "word");
  const VideoMemory& v = s.m.console.LastFrame();
  EXPECT_EQ(v.Char(19, 17), 0xC9);  // ╔ at column 20, row 18
  EXPECT_EQ(v.Char(60, 24), 0xBC);  // ╝ at column 61, row 25
  EXPECT_EQ(v.Char(20, 18), 0xDA);  // the field's box from column 21, row 19
  EXPECT_EQ(v.Char(21, 19), 'w');   // the field on row 20
  EXPECT_EQ(v.Char(23, 22), 'A');   // Always on row 23
  for (int row = 1; row <= 50; ++row) EXPECT_EQ(s.m.Row(row), std::string(80, '.')) << row;
}

TEST_F(FinderTest, LayoutAndALongTextScrollingInTheField) {
  EditText text = " ";
  std::string typed(50, 'a');
  // 53 characters in 38 columns: the cursor's blank takes one, leaving 37 for 34 a's and XYZ, with
  // 16 a's scrolled off.
  typed += "XYZ";
  console().Type(typed).Enter();
  std::uint8_t mode = 0;
  RunFinder(s.m.cx, t, mode, text);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(text.str(), typed);  // the blank was replaced by the first key
  const VideoMemory& v = console().LastFrame();
  auto row = [&](int r) {
    std::string line;
    for (int column = 0; column < 80; ++column) line += static_cast<char>(v.Char(column, r - 1));
    return line;
  };
  EXPECT_EQ(row(8)[19], '\xC9');  // ╔ at column 20
  EXPECT_EQ(row(8)[60], '\xBB');  // ╗ at column 61
  EXPECT_NE(row(8).find(" finder "), std::string::npos);
  EXPECT_EQ(row(9)[20], '\xDA');  // the field's box from column 21
  // 38 columns from column 22: the text's end with the cursor's blank after it.
  EXPECT_EQ(row(10).substr(21, 38), std::string(34, 'a') + "XYZ ");
  EXPECT_EQ(row(10)[59], '\xB3');
  // Offsets count from 0, so 21, 34 and 47 are the button columns 22, 35 and 48.
  EXPECT_EQ(row(13).substr(21, 8), "  Always");
  EXPECT_EQ(row(13).substr(34, 7), "  Exact");
  EXPECT_EQ(row(13).substr(47, 8), "  Cancel");
  EXPECT_TRUE(t.Help[0].empty());
}

}  // namespace

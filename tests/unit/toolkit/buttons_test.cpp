#include "toolkit/buttons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/pc/pc.h"
#include "support/machine_options.h"
#include "support/started_machine.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/mouse.h"

namespace {

// Scheme 4 button colours: blue on grey, yellow when focused, white shadow when focused.
constexpr std::uint8_t FaceAttr = 0x71, FocusAttr = 0x7E, FocusShadowAttr = 0x1F, ShadowAttr = 0x18;

SimConsole& ClickAt(SimConsole& c, int column, int row) {
  return c.Press(column, row).Step(20).Release(column, row).Step(20);
}

class ButtonsTest : public testing::Test {
 protected:
  explicit ButtonsTest(TestMachineOptions options = {}) : s(options) {}
  void SetUp() override {
    s.FillScreen();
    InitWindow(s.m.cx, b);
    ApplyColourScheme(s.m.cx, b.Colours);
    InitButtonBar(s.m.cx, b);
  }
  // Three buttons on row 10 at columns 20, 32 and 44, and one field.
  void ThreeButtons() {
    SetButtonOrigin(s.m.cx, b, 20, 10, true);
    AddButton(s.m.cx, b, 12, 0, 10, "   ~OK");
    AddButton(s.m.cx, b, 11, 0, 10, " ~Other");
    AddButton(s.m.cx, b, 27, Scan::F2, 10, " ~Cancel");
    b.FieldCount = 1;
    b.Focus = 1;
    DrawButtons(s.m.cx, b);
  }
  // Reads one event and hands it to the bar.
  ButtonResult Next(std::uint8_t* fieldOut = nullptr) {
    std::uint8_t field = 99;
    const DeliveredEvent event = WaitEvent(s.m.cx);
    ButtonResult result;
    HandleButtonEvent(s.m.cx, b, event.Key, event.Extended.value_or(false), result, field);
    if (fieldOut) *fieldOut = field;
    return result;
  }
  SimConsole& console() { return s.m.console; }

  StartedMachine s;
  ButtonBar b;
};

TEST_F(ButtonsTest, AddButtonPlacesButtonsByTheGaps) {
  ThreeButtons();
  EXPECT_EQ(ButtonAt(b, 1).Left, 20);
  EXPECT_EQ(ButtonAt(b, 1).Right, 30);
  EXPECT_EQ(ButtonAt(b, 2).Left, 32);
  EXPECT_EQ(ButtonAt(b, 3).Left, 44);
  EXPECT_EQ(ButtonAt(b, 1).HotKey, 'O');
  EXPECT_EQ(ButtonAt(b, 3).HotKey, 'C');
  EXPECT_EQ(ButtonAt(b, 1).Label, "    ~OK");
  ButtonBar v;
  InitButtonBar(s.m.cx, v);
  SetButtonOrigin(s.m.cx, v, 5, 4, false);
  AddButton(s.m.cx, v, 1, 0, 8, "a");
  AddButton(s.m.cx, v, 2, 0, 8, "~b~c");  // the last ~ gives the hot key
  EXPECT_EQ(ButtonAt(v, 2).Left, 5);
  EXPECT_EQ(ButtonAt(v, 2).Row, 7);
  EXPECT_EQ(ButtonAt(v, 2).HotKey, 'C');
  EXPECT_EQ(ButtonAt(v, 1).HotKey, 0);
}

TEST_F(ButtonsTest, ColourFaceWithHotLetterBulletAndShadow) {
  SetButtonOrigin(s.m.cx, b, 20, 10, true);
  AddButton(s.m.cx, b, 12, 0, 10, "   ~OK");
  AddButton(s.m.cx, b, 27, 0, 10, "\x07~Go");
  b.Focus = 1;
  DrawButtons(s.m.cx, b);
  EXPECT_EQ(s.m.Text(20, 10, 11), "    OK    \xDC");
  EXPECT_EQ(s.m.Attr(20, 10), FocusAttr);
  EXPECT_EQ(s.m.Attr(24, 10), FocusAttr);  // the hot letter
  EXPECT_EQ(s.m.Attr(30, 10), FocusShadowAttr);
  EXPECT_EQ(s.m.Text(21, 11, 10), std::string(10, '\xDF'));
  EXPECT_EQ(s.m.Char(20, 11), '.');
  EXPECT_EQ(s.m.Char(31, 11), '.');
  // Not focused: blue face, the hot letter yellow, the bullet light green, a dark shadow.
  EXPECT_EQ(s.m.Text(32, 10, 4), " \x07Go");
  EXPECT_EQ(s.m.Attr(32, 10), FaceAttr);
  EXPECT_EQ(s.m.Attr(33, 10), 0x7A);
  EXPECT_EQ(s.m.Attr(34, 10), FocusAttr);
  EXPECT_EQ(s.m.Attr(35, 10), FaceAttr);
  EXPECT_EQ(s.m.Attr(42, 10), ShadowAttr);
}

TEST_F(ButtonsTest, LabelBlanksFillTheWidth) {
  SetButtonOrigin(s.m.cx, b, 10, 5, true);
  AddButton(s.m.cx, b, 12, 0, 15, "      ~OK");
  b.Focus = 0;
  DrawButtons(s.m.cx, b);
  EXPECT_EQ(s.m.Text(10, 5, 15), "       OK      ");
}

TEST_F(ButtonsTest, TooManyButtonsAndTooLongLabelsAreRefused) {
  SetButtonOrigin(s.m.cx, b, 1, 3, false);
  b.RowGap = 2;
  for (int i = 1; i <= 12; ++i) AddButton(s.m.cx, b, static_cast<std::uint8_t>(i), 0, 5, "x");
  EXPECT_EQ(b.ButtonCount, 10);  // vorline's table
  // A label longer than its width is cut to it: nothing is drawn past the face and shadow.
  ButtonBar c;
  InitWindow(s.m.cx, c);
  ApplyColourScheme(s.m.cx, c.Colours);
  InitButtonBar(s.m.cx, c);
  SetButtonOrigin(s.m.cx, c, 60, 20, true);
  AddButton(s.m.cx, c, 1, 0, 6, "A very long ~label");
  AddButton(s.m.cx, c, 2, 0, 30, "runs off the screen");  // starts at 68
  c.Focus = 1;
  DrawButtons(s.m.cx, c);
  EXPECT_EQ(ButtonAt(c, 1).Label, " A ver");
  EXPECT_EQ(ButtonAt(c, 1).HotKey, 0);
  EXPECT_EQ(s.m.Text(60, 20, 7), " A ver\xDC");
  EXPECT_EQ(s.m.Text(67, 20, 1), ".");
  EXPECT_EQ(s.m.Text(68, 20, 13), " runs off the");
  EXPECT_EQ(s.m.Text(1, 21, 5), ".....");  // nothing wrapped onto the next row
}

TEST(ButtonTable, SetupHoldsEleven) {
  TestMachineOptions options;
  options.toolkit.ButtonTableSize = 11;
  StartedMachine s(options);
  ButtonBar b;
  InitButtonBar(s.m.cx, b);
  for (int i = 1; i <= 12; ++i) AddButton(s.m.cx, b, static_cast<std::uint8_t>(i), 0, 3, "x");
  EXPECT_EQ(b.ButtonCount, 11);
  EXPECT_EQ(ButtonAt(b, 11).Id, 11);
}

TEST_F(ButtonsTest, FocusRingOfThreeButtonsAndOneField) {
  ThreeButtons();
  b.Focus = 3;
  std::uint8_t field = 0;
  console().Tab();
  ButtonResult r = Next(&field);
  EXPECT_EQ(b.Focus, 4);
  EXPECT_EQ(field, 1);
  EXPECT_FALSE(r.NotTab);
  EXPECT_EQ(r.Id, 0);
  console().Tab();
  Next(&field);
  EXPECT_EQ(b.Focus, 1);
  EXPECT_EQ(field, 0);
  console().ShiftTab();
  Next(&field);
  EXPECT_EQ(b.Focus, 4);
  EXPECT_EQ(field, 1);
  // Enter on the field position chooses nothing.
  console().Enter();
  EXPECT_EQ(Next().Id, 0);
  // The focused button is drawn as such after Tab.
  console().Tab().Tab();
  Next();
  Next();
  EXPECT_EQ(b.Focus, 2);
  EXPECT_EQ(s.m.Attr(33, 10), FocusAttr);
  EXPECT_EQ(s.m.Attr(21, 10), FaceAttr);
}

TEST_F(ButtonsTest, NoTabIgnoresTabAndShiftTab) {
  ThreeButtons();
  b.NoTab = true;
  console().Tab().ShiftTab();
  std::uint8_t field = 7;
  ButtonResult r = Next(&field);
  EXPECT_TRUE(r.NotTab);
  EXPECT_EQ(b.Focus, 1);
  r = Next(&field);
  EXPECT_TRUE(r.NotTab);
  EXPECT_EQ(b.Focus, 1);
  EXPECT_EQ(field, 0);
}

TEST_F(ButtonsTest, KeysThatChooseOrMoveTheFocus) {
  struct Case {
    const char* name;
    std::uint8_t focus;
    void (*script)(SimConsole&);
    std::uint8_t id, focusAfter;
  };
  const Case cases[] = {
      {"Enter chooses the focused button", 2, [](SimConsole& c) { c.Enter(); }, 11, 2},
      {"Alt+letter no button carries", 2, [](SimConsole& c) { c.Alt('z'); }, 0, 2},
      {"Alt+O: the later of two O buttons", 1, [](SimConsole& c) { c.Alt('o'); }, 11, 2},
      {"Alt+C chooses at once", 1, [](SimConsole& c) { c.Alt('c'); }, 27, 3},
      {"a scan key only moves the focus", 1, [](SimConsole& c) { c.Key(Scan::F2); }, 0, 3},
      {"a plain letter is no hot key", 1, [](SimConsole& c) { c.Type("c"); }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeButtons();
    b.Focus = c.focus;
    c.script(console());
    EXPECT_EQ(Next().Id, c.id);
    EXPECT_EQ(b.Focus, c.focusAfter);
    InitButtonBar(s.m.cx, b);
  }
}

// A dialog keeps the extended flag from one event to the next, and a mouse event leaves it as the
// last key set it. A right click after an arrow key is still no scan key: buttons without one
// (scan key 0) must not take the focus.
TEST_F(ButtonsTest, AClickAfterAnExtendedKeyMovesNoFocus) {
  ThreeButtons();
  console().Key(Scan::Right).Click(60, 20, RightButton).Step(20).Click(25, 10, RightButton);
  bool extended = false;
  for (int event = 0; event < 3; ++event) {
    std::uint8_t field = 0;
    const DeliveredEvent delivered = WaitEvent(s.m.cx);
    extended = delivered.Extended.value_or(extended);  // a click keeps the last key's flag
    ButtonResult result;
    HandleButtonEvent(s.m.cx, b, delivered.Key, extended, result, field);
    EXPECT_EQ(result.Id, 0);
    EXPECT_EQ(b.Focus, 1);
  }
}

TEST_F(ButtonsTest, MouseChoosesOnReleaseOverTheButton) {
  ThreeButtons();
  ClickAt(console(), 36, 10);
  EXPECT_EQ(Next().Id, 11);
  // A click that arrives with its release at once still counts.
  console().Click(50, 10);
  EXPECT_EQ(Next().Id, 27);
  // The shadow column right of the face is part of the button.
  ClickAt(console(), 30, 10);
  EXPECT_EQ(Next().Id, 12);
  // Press, move off, release: nothing chosen, the focus stays.
  console().Press(36, 10).Step(20).Move(36, 12).Step(20).Release(36, 12).Step(20);
  EXPECT_EQ(Next().Id, 0);
  EXPECT_EQ(b.Focus, 2);
  // A click between buttons takes the focus from all; Enter then chooses nothing.
  ClickAt(console(), 31, 10);
  EXPECT_EQ(Next().Id, 0);
  EXPECT_EQ(b.Focus, 0);
  console().Enter();
  EXPECT_EQ(Next().Id, 0);
}

// Keys typed before the press wait in the buffer while the button is held; the release still
// comes in and chooses the button, and the keys are read afterwards.
TEST_F(ButtonsTest, APressWithKeysTypedAheadWaitsForItsRelease) {
  ThreeButtons();
  console().Type("ab").Press(36, 10).Step(300).Release(36, 10).Step(20);
  EXPECT_EQ(Next().Id, 11);
  EXPECT_EQ(MouseButtons(s.m.cx, b.Mouse), 0);
  EXPECT_TRUE(s.m.cx.pc.keyboard.KeyWaiting());
}

class MonochromeButtonsTest : public ButtonsTest {
 protected:
  MonochromeButtonsTest() : ButtonsTest(Monochrome()) {}
};

TEST_F(MonochromeButtonsTest, FocusedButtonShowsPointersAndNoShadow) {
  SetButtonOrigin(s.m.cx, b, 20, 10, true);
  AddButton(s.m.cx, b, 12, 0, 10, "   ~OK");
  AddButton(s.m.cx, b, 27, 0, 10, " ~Cancel");
  b.Focus = 1;
  DrawButtons(s.m.cx, b);
  EXPECT_EQ(s.m.Text(20, 10, 11), "\xAF   OK   \xAE.");
  EXPECT_EQ(s.m.Attr(24, 10), b.Colours.ButtonBg * 16 + b.Colours.ButtonFocusFg);
  EXPECT_EQ(s.m.Text(32, 10, 11), "  Cancel  .");
  EXPECT_EQ(s.m.Text(21, 11, 10), "..........");
}

TEST_F(ButtonsTest, HelpLineShowsOnlyWhenAllowed) {
  s.m.cx.buttons.HelpLineAllowed = true;
  InitHelpLine(s.m.cx, b, "first");
  ASSERT_TRUE(b.HelpShown);
  ShowHelpLine(s.m.cx, b, "Help me");
  EXPECT_EQ(s.m.Row(25), std::string(36, ' ') + "Help me" + std::string(37, ' '));
  EXPECT_EQ(s.m.Attr(1, 25), 0x1F);
  CloseHelpLine(s.m.cx, b);
  EXPECT_EQ(s.m.Row(25), std::string(80, '.'));
  EXPECT_FALSE(b.HelpShown);
  // Switched off as both programs have it, or with an empty first text: nothing shows.
  s.m.cx.buttons.HelpLineAllowed = false;
  InitHelpLine(s.m.cx, b, "first");
  ShowHelpLine(s.m.cx, b, "Help me");
  EXPECT_EQ(s.m.Row(25), std::string(80, '.'));
  s.m.cx.buttons.HelpLineAllowed = true;
  InitHelpLine(s.m.cx, b, "");
  EXPECT_FALSE(b.HelpShown);
}

}  // namespace

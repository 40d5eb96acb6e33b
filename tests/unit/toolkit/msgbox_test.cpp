#include "toolkit/msgbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/core/cp437.h"
#include "support/machine_options.h"
#include "support/started_machine.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/events.h"

namespace {

constexpr std::uint8_t Background = 0x07;
constexpr std::uint8_t MessageAttr = 0x71;  // scheme 4: blue on light grey
constexpr std::uint8_t AlertAttr = 0x74;    // red on light grey

SimConsole& ClickAt(SimConsole& c, int column, int row) {
  return c.Press(column, row).Step(20).Release(column, row).Step(20);
}

// tests/golden, from tests/unit/toolkit.
std::filesystem::path GoldenPath(const char* name) {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "golden" /
         name;
}

std::string Golden(const char* name) {
  std::ifstream file(GoldenPath(name));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Rows of a frame in UTF-8, then a map of their attributes: . background, M message text,
// b button face, F focused face or hot letter, S focused button's shadow, s other button shadow,
// d window shadow.
std::string Shown(const VideoMemory& v, int firstRow, int lastRow) {
  std::ostringstream shown;
  for (int row = firstRow; row <= lastRow; ++row) {
    std::string text;
    for (int column = 0; column < 80; ++column) text += static_cast<char>(v.Char(column, row - 1));
    shown << Cp437ToUtf8(text) << '\n';
  }
  shown << '\n';
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 0; column < 80; ++column) {
      switch (v.Attr(column, row - 1)) {
        case Background:
          shown << '.';
          break;
        case MessageAttr:
          shown << 'M';
          break;
        case 0x17:
          shown << 'b';
          break;
        case 0x1E:
          shown << 'F';
          break;
        case 0x7F:
          shown << 'S';
          break;
        case 0x78:
          shown << 's';
          break;
        case 0x08:
          shown << 'd';
          break;
        default:
          shown << '?';
          break;
      }
    }
    shown << '\n';
  }
  return shown.str();
}

class MsgBoxTest : public testing::Test {
 protected:
  explicit MsgBoxTest(TestMachineOptions options = {}) : s(options) {}
  void SetUp() override { s.FillScreen(); }
  SimConsole& console() { return s.m.console; }
  Context& cx() { return s.m.cx; }
  // The frame the box showed while it waited for its last event.
  const VideoMemory& Seen() { return console().LastFrame(); }
  StartedMachine s;
};

TEST_F(MsgBoxTest, AskYesNoOnTheColourScreen) {
  console().Enter();
  EXPECT_TRUE(AskYesNo(cx(), "", "Overwrite the file?", ""));
  if (getenv("VOR_WRITE_GOLDEN")) {
    std::ofstream(GoldenPath("askyesno_25.txt")) << Shown(Seen(), 6, 18);
  }
  EXPECT_EQ(Shown(Seen(), 6, 18), Golden("askyesno_25.txt"));
  const VideoMemory& v = Seen();
  EXPECT_EQ(v.Char(9, 6), 219);    // block frame from column 10, row 7 ...
  EXPECT_EQ(v.Char(70, 15), 219);  // ... to column 71, row 16
  EXPECT_EQ(v.Char(33, 13), 'O');  // OK at column 30 (the face starts with four blanks)
  EXPECT_EQ(v.Char(43, 13), 'C');  // Cancel at column 42
  // The box puts back what it covered.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.m.Row(row), std::string(80, '.'));

  struct Case {
    const char* name;
    std::function<void(SimConsole&)> script;
    bool answer;
  };
  const Case cases[] = {
      {"Esc", [](SimConsole& c) { c.Esc(); }, false},
      {"Tab then Enter", [](SimConsole& c) { c.Tab().Enter(); }, false},
      {"Alt+C", [](SimConsole& c) { c.Alt('c'); }, false},
      {"Alt+O", [](SimConsole& c) { c.Alt('o'); }, true},
      {"click on OK", [](SimConsole& c) { ClickAt(c, 32, 14); }, true},
      {"click on Cancel", [](SimConsole& c) { ClickAt(c, 45, 14); }, false},
      // Made once the box waits for events (a key first): a button found held when it opens is
      // waited out.
      {"click outside the box", [](SimConsole& c) { ClickAt(c.Type("q").Step(50), 5, 3); }, false},
      // Its release may already be queued when the press is read.
      {"quick right click outside the box",
       [](SimConsole& c) { c.Type("q").Step(50).Click(5, 3, RightButton).Step(20); }, false},
      // The click takes the focus from the buttons, so Enter chooses nothing.
      {"click inside the box, Enter, Esc",
       [](SimConsole& c) { ClickAt(c, 20, 9).Enter().Step(20).Esc(); }, false},
      {"a letter, then Enter", [](SimConsole& c) { c.Type("q").Enter(); }, true},
      // Its scan code is Esc's code, but Alt+] is no Esc.
      {"Alt+], then Enter", [](SimConsole& c) { c.Alt(']').Enter(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script(console());
    EXPECT_EQ(AskYesNo(cx(), "Line", "", ""), c.answer);
    WaitMouseRelease(cx());
    EXPECT_LE(console().Pending(), 1u);  // at most the pause after a release
  }
}

TEST_F(MsgBoxTest, TheClickThatOpenedTheBoxDoesNotCancelIt) {
  console().Press(5, 3).Step(20);
  (void)WaitEvent(cx());  // the press a caller reacted to
  console().Step(200).Release(5, 3).Step(20).Enter();
  EXPECT_TRUE(AskYesNo(cx(), "Go on?", "", ""));
}

class TallMsgBoxTest : public MsgBoxTest {
 protected:
  TallMsgBoxTest() : MsgBoxTest(Rows(50)) {}
};

TEST_F(TallMsgBoxTest, TheBoxLiesEightRowsLower) {
  console().Enter();
  AskYesNo(cx(), "First", "Second", "Third");
  const VideoMemory& v = Seen();
  EXPECT_EQ(v.Char(9, 14), 219);   // row 15
  EXPECT_EQ(v.Char(70, 23), 219);  // row 24
  EXPECT_EQ(v.Char(9, 13), '.');
  EXPECT_EQ(v.Char(33, 21), 'O');  // buttons on row 22
  std::string row17;
  for (int column = 0; column < 80; ++column) row17 += static_cast<char>(v.Char(column, 16));
  EXPECT_EQ(row17.substr(37, 5), "First");  // column 40 - 5 div 2
}

TEST_F(MsgBoxTest, OnlyTheLinesGivenAreShown) {
  MessageOptions options;
  options.ExtraTopLine = "Top";
  options.ExtraBottomLine = "Bottom";
  console().Enter();
  ShowMessage(cx(), "", "Middle", "", options);
  const VideoMemory& v = Seen();
  auto row = [&](int r) {
    std::string text;
    for (int column = 10; column < 70; ++column)
      text += static_cast<char>(Seen().Char(column, r - 1));
    return text;
  };
  EXPECT_EQ(row(8), std::string(28, ' ') + "Top" + std::string(29, ' '));
  EXPECT_EQ(row(9), std::string(60, ' '));
  EXPECT_EQ(row(10), std::string(26, ' ') + "Middle" + std::string(28, ' '));
  EXPECT_EQ(row(11), std::string(60, ' '));
  EXPECT_EQ(row(12), std::string(26, ' ') + "Bottom" + std::string(28, ' '));
  // One button only: OK at column 36; Tab does nothing, Enter closes.
  EXPECT_EQ(v.Char(39, 13), 'O');
  console().Tab().Enter();
  ShowMessage(cx(), "x", "", "");
  EXPECT_TRUE(console().ScriptDone());
  // The extra lines were that box's only.
  EXPECT_EQ(row(8), std::string(60, ' '));
  EXPECT_EQ(row(12), std::string(60, ' '));
}

// Lines longer than the box is wide are cut to it; the frame and the rows around stay whole.
TEST_F(MsgBoxTest, LongLinesAreCutToTheBoxWidth) {
  MessageOptions options;
  options.ExtraTopLine = std::string(100, 't');
  console().Enter();
  ShowMessage(cx(), std::string(200, 'a'), std::string(61, 'b'), "", options);
  const VideoMemory& v = Seen();
  for (int r = 7; r <= 11; ++r) {
    std::string row;
    for (int column = 0; column < 80; ++column) row += static_cast<char>(v.Char(column, r - 1));
    EXPECT_EQ(row.substr(0, 9), std::string(9, '.')) << "row " << r;
    EXPECT_EQ(static_cast<unsigned char>(row[9]), 219) << "row " << r;
    EXPECT_EQ(static_cast<unsigned char>(row[70]), 219) << "row " << r;
  }
  std::string row9;
  for (int column = 10; column < 70; ++column) row9 += static_cast<char>(v.Char(column, 8));
  EXPECT_EQ(row9, std::string(60, 'a'));
}

TEST_F(MsgBoxTest, CaptionAndAlertAreUsedOnceAndReset) {
  auto top = [&] {
    std::string text;
    for (int column = 0; column < 80; ++column) text += static_cast<char>(Seen().Char(column, 6));
    return text;
  };
  MessageOptions options = AlertOptions();
  options.Caption = "Warning";
  console().Enter();
  ShowMessage(cx(), "Careful", "", "", options);
  EXPECT_EQ(Seen().Attr(30, 9), AlertAttr);
  EXPECT_NE(top().find("Warning"), std::string::npos);
  console().Enter();
  ShowMessage(cx(), "Calm", "", "");
  EXPECT_EQ(Seen().Attr(30, 9), MessageAttr);
  EXPECT_EQ(top().find("Warning"), std::string::npos);
}

// An alert left for the next box colours whichever box comes next, and only that one.
TEST_F(MsgBoxTest, AnAlertLeftForTheNextBoxIsUsedOnceAndReset) {
  cx().msgbox.NextAlert = true;
  console().Enter();
  EXPECT_TRUE(AskYesNo(cx(), "Careful", "", ""));
  EXPECT_EQ(Seen().Attr(30, 9), AlertAttr);
  EXPECT_FALSE(cx().msgbox.NextAlert);
  console().Enter();
  ShowMessage(cx(), "Calm", "", "");
  EXPECT_EQ(Seen().Attr(30, 9), MessageAttr);
}

TEST(MonochromeMsgBox, AlertKeepsTheMessageColoursAndIsReset) {
  StartedMachine s(Monochrome());
  s.m.cx.msgbox.NextAlert = true;
  s.m.console.Enter();
  EXPECT_TRUE(AskYesNo(s.m.cx, "Careful", "", ""));
  ColourSet scheme;
  SetColourScheme(s.m.cx, scheme, 1);
  EXPECT_EQ(s.m.console.LastFrame().Attr(30, 8), scheme.MessageBg * 16 + scheme.MessageFg);
  EXPECT_FALSE(s.m.cx.msgbox.NextAlert);
}

TEST_F(MsgBoxTest, NextCancelLabelReplacesTheSecondButtonOnce) {
  MessageOptions options;
  options.CancelLabel = "  ~Skip";
  console().Alt('s');
  EXPECT_FALSE(AskYesNo(cx(), "Copy?", "", "", options));
  std::string row14;
  for (int column = 0; column < 80; ++column) row14 += static_cast<char>(Seen().Char(column, 13));
  EXPECT_EQ(row14.substr(41, 10), "   Skip   ");
  console().Alt('s').Alt('c');  // Alt+S is no hot key any more
  EXPECT_FALSE(AskYesNo(cx(), "Copy?", "", ""));
  EXPECT_TRUE(console().ScriptDone());
}

TEST_F(MsgBoxTest, AskChoiceGivesTwoOneOrZero) {
  struct Case {
    std::function<void(SimConsole&)> script;
    std::uint8_t result;
  };
  const Case cases[] = {
      {[](SimConsole& c) { c.Alt('o'); }, 2},
      {[](SimConsole& c) { c.Enter(); }, 1},
      {[](SimConsole& c) { c.Esc(); }, 0},
      {[](SimConsole& c) { c.Tab().Enter(); }, 2},
      {[](SimConsole& c) { c.Tab().Tab().Enter(); }, 0},
  };
  for (const Case& c : cases) {
    c.script(console());
    EXPECT_EQ(AskChoice(cx(), " ~Install", " ~Option", "What now?", "", ""), c.result);
  }
  // The three buttons lie at columns 23, 35 and 47.
  std::string row14;
  for (int column = 0; column < 80; ++column) row14 += static_cast<char>(Seen().Char(column, 13));
  EXPECT_EQ(row14.substr(22, 8), "  Instal");
  EXPECT_EQ(row14.substr(34, 8), "  Option");
  EXPECT_EQ(row14.substr(46, 8), "  Cancel");
  // With the default labels Alt+O reaches Other, the later of the two O buttons.
  MessageBox m;
  InitMessageBox(cx(), m);
  m.IsQuestion = m.HasOther = true;
  console().Alt('o');
  RunMessageBox(cx(), m, "?", "", "");
  EXPECT_TRUE(m.HasOther);
  EXPECT_FALSE(m.Answer);
}

TEST_F(MsgBoxTest, NoticeStaysUntilClosed) {
  Window w;
  ShowNotice(cx(), w, "Copying files...");
  EXPECT_EQ(s.m.Char(15, 9), 219);
  EXPECT_EQ(s.m.Char(66, 13), 219);
  EXPECT_EQ(s.m.Text(32, 11, 16), "Copying files...");
  EXPECT_EQ(s.m.Attr(32, 11), MessageAttr);
  CloseNotice(cx(), w);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.m.Row(row), std::string(80, '.'));
  // A text longer than the box is cut to its inner width.
  ShowNotice(cx(), w, std::string(90, 'n'));
  EXPECT_EQ(s.m.Char(15, 11), 219);
  EXPECT_EQ(s.m.Text(16, 11, 50), std::string(50, 'n'));
  EXPECT_EQ(s.m.Char(66, 11), 219);
  EXPECT_EQ(s.m.Char(14, 11), '.');
  CloseNotice(cx(), w);
}

TEST_F(MsgBoxTest, InitTextEntryDiffersBetweenThePrograms) {
  TextEntry t;
  t.Help[3] = "kept?";
  InitTextEntry(cx(), t);
  EXPECT_TRUE(t.Help[3].empty());
  EXPECT_EQ(t.DialogTop, 8);
  EXPECT_EQ(t.FieldWidth, 255);
  EXPECT_TRUE(t.Shadow);
  TestMachineOptions options = Rows(50);
  options.toolkit.TextEntryClearsFourthHelp = false;
  StartedMachine setup(options);
  t.Help[3] = "kept";
  t.Prompt = "old";
  InitTextEntry(setup.m.cx, t);
  EXPECT_EQ(t.Help[3], "kept");
  EXPECT_TRUE(t.Prompt.empty());
  EXPECT_EQ(t.DialogTop, 18);
}

TEST_F(MsgBoxTest, AskTextAcceptsWithEnterAndKeepsTheTextOnEsc) {
  struct Case {
    const char* name;
    std::function<void(SimConsole&)> script;
    const char* text;
    bool cancelled;
  };
  const Case cases[] = {
      {"typed and Enter", [](SimConsole& c) { c.Type("D:\\VOR").Enter(); }, "D:\\VOR", false},
      {"typed and Esc", [](SimConsole& c) { c.Type("D:\\VOR").Esc(); }, "C:\\OLD", true},
      {"Alt+O accepts", [](SimConsole& c) { c.Key(Scan::End).Type("X").Alt('o'); }, "C:\\OLDX",
       false},
      {"Alt+C cancels", [](SimConsole& c) { c.Type("Y").Alt('c'); }, "C:\\OLD", true},
      {"Tab to Cancel, Enter", [](SimConsole& c) { c.Type("Y").Tab().Enter(); }, "C:\\OLD", true},
      {"Tab round to the field, Enter", [](SimConsole& c) { c.Type("Y").Tab().Tab().Enter(); }, "Y",
       false},
      {"click on Ok", [](SimConsole& c) { ClickAt(c.Type("Z").Step(20), 30, 13); }, "Z", false},
      {"click on Cancel", [](SimConsole& c) { ClickAt(c.Type("Z").Step(20), 46, 13); }, "C:\\OLD",
       true},
      // A press on Cancel let go elsewhere chooses nothing and leaves the dialog open.
      {"press on Cancel, let go elsewhere, Enter",
       [](SimConsole& c) {
         c.Type("Z").Step(20).Press(46, 13).Step(20).Move(46, 15).Step(20).Release(46, 15);
         c.Step(20).Enter();
       },
       "Z", false},
      {"click far from the field", [](SimConsole& c) { ClickAt(c.Type("Z").Step(20), 5, 3); },
       "C:\\OLD", true},
      // Inside the dialog, a click on neither the field nor a button does nothing: the edit goes
      // on where it was, and the next key is typed after what was typed before.
      {"click inside beside the field, typing on",
       [](SimConsole& c) { ClickAt(c.Type("Z").Step(20), 22, 12).Type("Q").Enter(); }, "ZQ", false},
      {"click on the dialog's frame, typing on",
       [](SimConsole& c) { ClickAt(c.Type("Z").Step(20), 61, 11).Type("Q").Enter(); }, "ZQ", false},
      // Alt with a letter no button has, Alt+] among them, leaves the field at work.
      {"Alt+X, typing on", [](SimConsole& c) { c.Type("Z").Alt('x').Type("Q").Enter(); }, "ZQ",
       false},
      {"Alt+], typing on", [](SimConsole& c) { c.Type("Z").Alt(']').Type("Q").Enter(); }, "ZQ",
       false},
  };
  VideoMemory v;  // the screen as last shown while the entry was open
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditText text = "C:\\OLD";
    bool cancelled = !c.cancelled;
    c.script(console());
    AskText(cx(), text, "Install to", 30, cancelled);
    v = Seen();
    WaitMouseRelease(cx());
    EXPECT_EQ(text.str(), c.text);
    EXPECT_EQ(cancelled, c.cancelled);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.m.Row(row), std::string(80, '.'));
  }
  // Width 30: the outer window spans columns 20 to 61, the field 26 to 55 on row 10.
  EXPECT_EQ(v.Char(19, 7), 201);  // ╔ at column 20, row 8
  EXPECT_EQ(v.Char(60, 7), 187);  // ╗ at column 61
  EXPECT_EQ(v.Char(24, 8), 218);  // ┌ of the field box at column 25, row 9
  EXPECT_EQ(v.Char(55, 8), 191);
}

// The press that cancels the dialog is its own: the dialog waits for its release, so the next
// one does not start with the same press and end at once.
TEST_F(MsgBoxTest, AClickThatCancelsATextEntryDoesNotReachTheNextDialog) {
  console().Type("Z").Step(20).Press(5, 3).Step(100).Release(5, 3).Step(20).Type("Y").Enter();
  EditText first = "C:\\OLD", second = "C:\\OLD";
  bool cancelled = false;
  AskText(cx(), first, "Install to", 30, cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(first.str(), "C:\\OLD");
  AskText(cx(), second, "Install to", 30, cancelled);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(second.str(), "Y");
}

TEST_F(MsgBoxTest, AWideTextEntryIsCentredAndLimited) {
  EditText text = "";
  bool cancelled = true;
  console().Type(std::string(70, 'w')).Enter();
  AskText(cx(), text, "Remark", 60, cancelled);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(text.size(), 59u);  // the field's width limits the text
  const VideoMemory& v = Seen();
  EXPECT_EQ(v.Char(7, 7), 201);   // 38 - 30 = column 8
  EXPECT_EQ(v.Char(72, 7), 187);  // 8 + 64 + 1 = column 73
  EXPECT_EQ(v.Char(10, 9), 'w');  // the field from column 11, row 10
  EXPECT_EQ(v.Char(69, 9), ' ');  // its last column, left free
  EXPECT_EQ(v.Char(70, 9), 179);  // │
}

}  // namespace

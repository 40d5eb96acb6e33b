/*
 * Checks how a group of radio buttons or check boxes is drawn, operated and left. A test adds
 * items, queues keys or clicks on m.console and calls RunOptionGroup, which uses them up until one
 * leaves the group; the script therefore has to end with such an input. Item states and the bar's
 * position stay in the group between runs, so later steps in a test build on earlier ones.
 */
#include "toolkit/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/pc_keys.h"
#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/system.h"

namespace {

constexpr char Cp(unsigned code) {
  return static_cast<char>(code);
}

// A group at column 10, row 7 (the defaults): text from column 10, items from row 8.
struct OptionGroupTest : testing::Test {
  OptionGroupTest() {
    StartToolkit(m.cx);
    InitOptionGroup(m.cx, group);
  }

  // The index chosen counts from zero; -1 switches no item on.
  void AddItems(std::vector<std::string> texts, int chosen) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
      AddOption(m.cx, group, texts[k], static_cast<int>(k) == chosen ? 1 : 0);
    }
  }
  std::uint8_t RunGroup() {
    // A value that no scripted key gives: it comes back unchanged when the run ends without
    // storing a key.
    std::uint8_t key = 99;
    RunOptionGroup(m.cx, group, key);
    return key;
  }
  std::string States() const {
    std::string states;
    for (std::size_t k = 0; k < group.ItemCount; ++k) {
      states += group.Items[k].State == 1 ? '1' : '0';
    }
    return states;
  }

  TestMachine m;
  OptionGroup group;
};

}  // namespace

TEST_F(OptionGroupTest, TheFrameGrowsWithTheLongestItemAndItemsShowTheirMarkers) {
  group.IsRadio = true;
  AddItems({"No", "Yes, always"}, 1);
  EXPECT_EQ(group.LineWidth, 17);  // 5 marker characters, 11 of text and a blank
  EXPECT_EQ(group.ColumnWidth, 19);
  AddOption(m.cx, group, std::string(50, 'x'), 0);
  // The text is cut to 35 characters, which makes the line width 5 + 35 + 1 = 41.
  EXPECT_EQ(group.Items[2].Text.size(), 35u);
  EXPECT_EQ(group.LineWidth, 41);

  DrawOptionGroup(m.cx, group);
  EXPECT_FALSE(group.DisplayOnly);
  EXPECT_EQ(m.Text(9, 7, 2), std::string() + Cp(218) + Cp(196));  // the frame's top left corner
  EXPECT_EQ(m.Text(10, 8, 7), " ( ) No");
  EXPECT_EQ(m.Text(10, 9, 16), std::string(" (") + Cp(7) + ") Yes, always");
  const std::uint8_t listAttr =
      static_cast<std::uint8_t>(group.Colours.ListBg * 16 + group.Colours.ListFg);
  EXPECT_EQ(m.Attr(10, 8), listAttr);  // no bar

  OptionGroup boxes;
  InitOptionGroup(m.cx, boxes);
  AddOption(m.cx, boxes, "Sound", 1);
  AddOption(m.cx, boxes, "Music", 7);  // any value but 1 is off
  DrawOptionGroup(m.cx, boxes);
  EXPECT_EQ(m.Text(10, 8, 10), " [X] Sound");
  EXPECT_EQ(m.Text(10, 9, 10), " [ ] Music");
}

TEST_F(OptionGroupTest, RadioSpaceChoosesTheItemUnderTheBar) {
  group.IsRadio = true;
  AddItems({"DOS", "Windows", "OS/2"}, 1);
  // Space on the item that is already chosen keeps exactly that one.
  m.console.Key(Scan::Down).Type(" ").Tab();
  // The bar starts on item 0 although item 1 is chosen, so one Down reaches item 1. The key is 9
  // for Tab and, further down, 15 for Shift+Tab, its scan code.
  EXPECT_EQ(RunGroup(), 9);
  EXPECT_EQ(States(), "010");
  // Space elsewhere moves the choice; Enter does too.
  m.console.Key(Scan::Down).Type(" ").Tab();
  RunGroup();
  EXPECT_EQ(States(), "001");
  m.console.Key(Scan::Home).Enter().ShiftTab();
  EXPECT_EQ(RunGroup(), 15);
  EXPECT_EQ(States(), "100");
}

TEST_F(OptionGroupTest, CheckBoxEnterTogglesAndTheGroupStaysActive) {
  AddItems({"Music", "Sound", "Speech"}, -1);
  // Item 0 goes on, item 1 on and off again, item 2 on: 101.
  m.console.Enter().Key(Scan::Down).Enter().Enter().Key(Scan::Down).Type(" ").Tab();
  EXPECT_EQ(RunGroup(), 9);
  EXPECT_EQ(States(), "101");
  EXPECT_TRUE(m.console.ScriptDone());
  // The bar stays on the item the user left it on.
  EXPECT_EQ(group.Current, 2);
}

TEST_F(OptionGroupTest, EscF10AndLettersDoNothingAltLeavesWithItsKey) {
  group.IsRadio = true;
  AddItems({"One", "Two"}, 0);
  m.console.Key(Scan::Down).Esc().Key(Scan::F10).Type("xT").Ctrl('a').Alt('x');
  // 45 is the scan code of X, since a key with Alt gives no character.
  EXPECT_EQ(RunGroup(), 45);
  EXPECT_EQ(States(), "10");
  EXPECT_EQ(group.Current, 1);
  EXPECT_TRUE(m.console.ScriptDone());
}

TEST_F(OptionGroupTest, ElevenItemsInThreeRowsScrollWithArrowsOnly) {
  group.Rows = 3;
  std::vector<std::string> items;
  for (int i = 0; i < 11; ++i) items.push_back("Item " + std::to_string(i));
  AddItems(items, -1);
  for (int i = 0; i < 4; ++i) m.console.Key(Scan::Down);
  m.console.Tab();
  RunGroup();
  EXPECT_EQ(group.Current, 4);
  // Three rows show items 2, 3 and 4, so the bar on item 4 is in the last one.
  EXPECT_EQ(group.Top, 2);
  const int bar = group.FrameRight;
  std::string column;
  for (int row = 8; row <= 10; ++row) column += static_cast<char>(m.Char(bar, row));
  // Both arrows show because items remain above and below.
  EXPECT_EQ(column, std::string() + Cp(24) + Cp(179) + Cp(25));
  EXPECT_EQ(m.Text(10, 8, 12), " [ ] Item 2 ");
}

TEST_F(OptionGroupTest, ADoubleClickTogglesAClickOutsideLeavesWithKeyZero) {
  AddItems({"Music", "Sound"}, -1);
  // Row 9 holds item 1. The pair of clicks toggles it once, and the pause keeps the click outside
  // from joining them.
  m.console.Click(12, 9).Click(12, 9).Step(500).Click(60, 20);
  EXPECT_EQ(RunGroup(), 0);
  EXPECT_EQ(States(), "01");
  EXPECT_TRUE(group.MouseLeft);
  // A group entered right after a click elsewhere gives the focus back at once.
  m.console.Tab();
  EXPECT_EQ(RunGroup(), 99);
  EXPECT_EQ(WaitEvent(m.cx).Key, 9);  // the Tab is still waiting
}

TEST_F(OptionGroupTest, AGroupWithoutItemsChangesNothing) {
  // Only Tab has an effect here; Enter and the blank must not switch on the unused slot 0.
  m.console.Enter().Type(" ").Tab();
  EXPECT_EQ(RunGroup(), 9);
  EXPECT_EQ(group.ItemCount, 0);
  EXPECT_EQ(group.Items[0].State, 0);
}

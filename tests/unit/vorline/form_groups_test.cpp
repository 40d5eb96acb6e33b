// The attribute code read into the form's four option groups and rebuilt from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_machine.h"
#include "vorline/form_groups.h"

namespace {

// Which item of each group is on ("-" for none, several for the check boxes), e.g. "V10 O012".
std::string OnItems(const OptionGroup& group) {
  // Each item adds its index and a comma, and the last comma is cut at the end: items 0, 1 and 2
  // give "0,1,2".
  std::string on;
  for (std::size_t i = 0; i < group.ItemCount; ++i) {
    if (group.Items[i].State == 1) on += std::to_string(i) + ",";
  }
  return on.empty() ? "-" : on.substr(0, on.size() - 1);
}

// Where a group's selection bar stands. Current and top count items from 0, row counts visible
// lines from 1, so row is current - top + 1: item 10 with item 8 on top is on row 3.
struct Bar {
  int current, top, row;
  friend bool operator==(const Bar&, const Bar&) = default;
};
Bar BarOf(const OptionGroup& g) {
  return {g.Current, g.Top, g.CurrentRow};
}

struct FormGroupsTest : ::testing::Test {
  TestMachine m;
  std::unique_ptr<FormGroups> groups = std::make_unique<FormGroups>();
  void Read(std::string_view code) {
    // All cases of a test share one FormGroups object, so it is built again before each code is
    // applied.
    BuildFormGroups(m.cx, *groups, 0);
    SetControlsFromCode(*groups, code);
  }
};

TEST_F(FormGroupsTest, CodesTurnOnTheItemsTheyNameAndComeBackInTheirOwnForm) {
  // Counted from 1, the code holds X, M and S in columns 1, 3 and 5, HD or CD in 7 and 8, the
  // system letter in 10 and the valuation in 12 and 13. Thirteen blanks choose item 0 in each
  // radio group, while an empty code chooses nothing, yet both are written back as blanks.
  struct Case {
    const char* code;
    const char *valuation, *other, *os, *runs;
    Bar valuationBar, osBar, runsBar;
    const char* written;
  } cases[] = {
      {"             ", "0", "-", "0", "0", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, "             "},
      {"", "-", "-", "-", "-", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, "             "},
      {"X M S HD D 10", "10", "0,1,2", "1", "1", {10, 8, 3}, {1, 0, 2}, {1, 0, 2}, "X M S HD D 10"},
      {"X", "-", "0", "-", "-", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, "X            "},
      // Case counts, and position 12 is not looked at for a single digit.
      {"x m s hd d  5", "5", "-", "-", "-", {5, 3, 3}, {0, 0, 1}, {0, 0, 1}, "            5"},
      {"      CD W 91", "1", "-", "2", "2", {1, 0, 2}, {2, 0, 3}, {2, 0, 3}, "      CD W  1"},
      {".........O  0", "-", "-", "4", "-", {0, 0, 1}, {4, 2, 3}, {0, 0, 1}, "         O   "},
      {"    S  B", "-", "2", "-", "-", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, "    S        "},
  };
  for (const Case& c : cases) {
    Read(c.code);
    EXPECT_EQ(OnItems(groups->Valuation), c.valuation) << c.code;
    EXPECT_EQ(OnItems(groups->Other), c.other) << c.code;
    EXPECT_EQ(OnItems(groups->OperatingSystem), c.os) << c.code;
    EXPECT_EQ(OnItems(groups->RunsWhere), c.runs) << c.code;
    // Without a chosen item the bar rests on the first one, so {0, 0, 1} alone does not tell
    // whether item 0 is on; OnItems does.
    EXPECT_EQ(BarOf(groups->Valuation), c.valuationBar) << c.code;
    EXPECT_EQ(BarOf(groups->OperatingSystem), c.osBar) << c.code;
    EXPECT_EQ(BarOf(groups->RunsWhere), c.runsBar) << c.code;
    // The code is rebuilt from the controls, not copied: lower-case letters, dots and the "B"
    // match no item and come back as blanks, and a short code comes back 13 long.
    EXPECT_EQ(CodeFromControls(*groups).view(), c.written) << c.code;
  }
}

TEST_F(FormGroupsTest, GroupsSitWhereTheFormPutsThemAndKeepTheirItemsBlanks) {
  BuildFormGroups(m.cx, *groups, 0);
  EXPECT_EQ(groups->Valuation.ItemCount, 11);
  // The trailing blanks count: 19 characters and 3 blanks give the 22 that the column width below
  // is worked out from.
  EXPECT_EQ(groups->Other.Items[0].Text.view(), "Directory inspected   ");
  EXPECT_EQ(groups->OperatingSystem.Items[2].Text.view(), "Windows program     ");
  EXPECT_EQ(groups->RunsWhere.ListColumn, 43);
  EXPECT_EQ(groups->RunsWhere.ListRow, 15);
  // Three rows for eleven items, so this list has to scroll.
  EXPECT_EQ(groups->Valuation.Rows, 3);
  EXPECT_FALSE(groups->Other.IsRadio);
  EXPECT_TRUE(groups->Valuation.IsRadio);
  // The longest item plus the marker and a blank, plus the frame.
  EXPECT_EQ(groups->Other.ColumnWidth, 22 + 6 + 2);
}

}  // namespace

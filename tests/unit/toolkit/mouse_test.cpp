/*
 * Runs the toolkit's mouse calls on a simulated machine and checks what they report. A test first
 * queues presses, moves and releases on m.console; the reading calls then take them one report at
 * a time, so the number and order of reads must match the script. Results arrive in the buttons,
 * column and row arguments, in cx.mouse and in the simulated driver m.pc.mouse. Double clicks also
 * depend on the clock, which ReadAt sets before it reads.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "support/test_machine.h"
#include "toolkit/mouse.h"

namespace {

// A machine whose mouse module has started as a program starts it.
struct MouseTest : ::testing::Test {
  explicit MouseTest(TestMachineOptions options = {}) : m(options) {
    InitMouse(m.cx, m.cx.mouse.StartUpBlock);
  }

  MouseBlock& block() { return m.cx.mouse.EventBlock; }

  // One ReadMouse with the clock standing at `hundredths`; gives DoubleClick.
  bool ReadAt(std::uint32_t hundredths) {
    m.clock.SetTimeOfDay(hundredths);
    ReadMouse(m.cx, buttons, column, row, block());
    return m.cx.mouse.DoubleClick;
  }

  TestMachine m;
  std::uint8_t buttons = 0;
  int column = 0, row = 0;
};

constexpr std::uint32_t Noon = 12 * 360000;

TEST_F(MouseTest, InitMouseFindsTheDriverAndShowsThePointerAtTheTopLeft) {
  EXPECT_TRUE(m.cx.mouse.MousePresent);
  EXPECT_TRUE(m.pc.mouse.Visible());
  EXPECT_EQ(m.pc.mouse.X(), 0);
  EXPECT_EQ(m.pc.mouse.Y(), 0);
}

TEST_F(MouseTest, StartMouseLeavesThePointerHiddenAndShowNestsThroughTheDriver) {
  StartMouse(m.cx);
  EXPECT_FALSE(m.pc.mouse.Visible());
  // StartMouse leaves one hide outstanding and this adds a second, so the first ShowMouse undoes
  // only one of them and the next makes the pointer visible.
  HideMouse(m.cx, block());
  ShowMouse(m.cx, block());
  EXPECT_FALSE(m.pc.mouse.Visible());
  ShowMouse(m.cx, block());
  EXPECT_TRUE(m.pc.mouse.Visible());
  // A reset shows the pointer whatever the nesting was.
  HideMouse(m.cx, block());
  HideMouse(m.cx, block());
  InitMouse(m.cx, block());
  EXPECT_TRUE(m.pc.mouse.Visible());
}

TEST_F(MouseTest, SetMousePosCountsFromZeroAndGetMousePosFromOne) {
  // Row comes before column here, but GetMousePos gives column first: row 4 and column 9 from zero
  // read back as column 10 and row 5.
  SetMousePos(m.cx, 4, 9, block());
  GetMousePos(m.cx, column, row, block());
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 5);
  // Pixels 632..639 are column 80.
  SetMousePos(m.cx, 0, 79, block());
  GetMousePos(m.cx, column, row, block());
  EXPECT_EQ(column, 80);
  MouseHome(m.cx, block());
  GetMousePos(m.cx, column, row, block());
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
}

TEST_F(MouseTest, ReadMouseReportsButtonsAndCellOfTheConsolesReports) {
  m.console.Press(33, 7, RightButton).Release(33, 7);
  ReadMouse(m.cx, buttons, column, row, block());
  EXPECT_EQ(buttons, RightButton);
  EXPECT_EQ(column, 33);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(MouseButtons(m.cx, block()), 0);
}

class MouseRowRange : public ::testing::TestWithParam<int> {};

TEST_P(MouseRowRange, TheBottomRowIsReachableAndNothingBelowIt) {
  TestMachineOptions options;
  options.rows = GetParam();
  TestMachine m(options);
  InitMouse(m.cx, m.cx.mouse.StartUpBlock);
  int column = 0, row = 0;
  // Aims past the bottom to show the clamp: with 25 rows, zero-based row 35 ends as row 25 at
  // pixel 24 * 8 = 192; with 50 rows the pixel is 392.
  SetMousePos(m.cx, GetParam() + 10, 0, m.cx.mouse.EventBlock);
  GetMousePos(m.cx, column, row, m.cx.mouse.EventBlock);
  EXPECT_EQ(row, GetParam());
  EXPECT_EQ(m.pc.mouse.Y(), (GetParam() - 1) * 8);
  SetMousePos(m.cx, GetParam() - 1, 0, m.cx.mouse.EventBlock);
  GetMousePos(m.cx, column, row, m.cx.mouse.EventBlock);
  EXPECT_EQ(row, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, MouseRowRange, ::testing::Values(25, 50));

TEST_F(MouseTest, PressReleasePressWithin34HundredthsIsADoubleClickOnThatReadOnly) {
  m.console.Press(10, 5).Release(10, 5).Press(10, 5);
  EXPECT_FALSE(ReadAt(Noon));
  EXPECT_FALSE(ReadAt(Noon + 10));
  EXPECT_TRUE(ReadAt(Noon + 34));
  EXPECT_EQ(buttons, LeftButton);
  // Holding the second press: the following reads are no double clicks.
  EXPECT_FALSE(ReadAt(Noon + 36));
  EXPECT_FALSE(ReadAt(Noon + 38));
  EXPECT_EQ(buttons, LeftButton);
}

TEST_F(MouseTest, SecondPressAt35HundredthsIsNoDoubleClick) {
  m.console.Press(10, 5).Release(10, 5).Press(10, 5);
  EXPECT_FALSE(ReadAt(Noon));
  EXPECT_FALSE(ReadAt(Noon + 10));
  // This is only 25 after the release, so it also shows that the interval runs from press to
  // press.
  EXPECT_FALSE(ReadAt(Noon + 35));
}

TEST_F(MouseTest, AThirdQuickPressIsMeasuredAgainstTheSecond) {
  m.console.Press(10, 5).Release(10, 5).Press(10, 5, RightButton).Release(10, 5);
  m.console.Press(10, 5).Release(10, 5).Press(10, 5);
  EXPECT_FALSE(ReadAt(Noon));
  EXPECT_FALSE(ReadAt(Noon + 5));
  EXPECT_TRUE(ReadAt(Noon + 20));  // any button counts
  EXPECT_FALSE(ReadAt(Noon + 25));
  // Fifty after the first press, so this would be false if the start of the interval had not moved
  // on to the second.
  EXPECT_TRUE(ReadAt(Noon + 50));  // 30 after the second press
  EXPECT_FALSE(ReadAt(Noon + 55));
  EXPECT_FALSE(ReadAt(Noon + 90));  // 40 after the third press
}

TEST_F(MouseTest, ASecondButtonPressedWhileTheFirstIsHeldIsNoDoubleClick) {
  // No release lies between the presses, so being five hundredths apart is not enough.
  m.console.Press(10, 5, LeftButton).Press(10, 5, RightButton).Release(10, 5);
  EXPECT_FALSE(ReadAt(Noon));
  EXPECT_FALSE(ReadAt(Noon + 5));
  EXPECT_EQ(buttons, LeftButton | RightButton);
  EXPECT_FALSE(ReadAt(Noon + 10));
}

TEST_F(MouseTest, ADoubleClickAcrossMidnightCountsOnFromTheEarlierDay) {
  // A day has 8640000 hundredths, so the last is 8639999. The press at 8639989 comes 11 before
  // midnight, and 11 + 10 gives 21, although the clock's plain value has dropped.
  constexpr std::uint32_t LastHundredth = 8640000 - 1;
  m.console.Press(10, 5).Release(10, 5).Press(10, 5).Release(10, 5).Press(10, 5);
  EXPECT_FALSE(ReadAt(LastHundredth - 10));
  EXPECT_FALSE(ReadAt(LastHundredth));
  EXPECT_TRUE(ReadAt(10));  // 21 hundredths after the press
  EXPECT_FALSE(ReadAt(12));
  EXPECT_FALSE(ReadAt(100));  // 90 after the second press
}

TEST_F(MouseTest, MouseInZoneHoldsOnTheZonesEdgesOnly) {
  SetMouseZone(m.cx, 10, 40, 5, 12, block());
  struct Case {
    int column, row;
    bool inside;
  };
  for (Case c : {Case{10, 5, true}, Case{40, 12, true}, Case{41, 12, false}, Case{40, 13, false},
                 Case{9, 5, false}, Case{10, 4, false}}) {
    // The cases are column and row from one; SetMousePos wants row then column from zero, so 10,5
    // becomes 4, 9.
    SetMousePos(m.cx, c.row - 1, c.column - 1, block());
    EXPECT_EQ(MouseInZone(m.cx, block()), c.inside) << c.column << "," << c.row;
  }
  // A zone whose first value exceeds its last contains nothing.
  SetMouseZone(m.cx, 20, 10, 5, 12, block());
  // This is column 15, row 6: between 10 and 20 and inside the rows, so only the reversed column
  // order keeps it out.
  SetMousePos(m.cx, 5, 14, block());
  EXPECT_FALSE(MouseInZone(m.cx, block()));
}

// The screen writers' view of the pointer gives the cell that a position query reports, and
// takes none of the queued reports.
TEST_F(MouseTest, DrawnMousePosIsThePositionQuerysCell) {
  m.console.Move(80, 25).Move(12, 7);
  int drawnColumn = 0, drawnRow = 0;
  for (int report = 0; report < 2; ++report) {
    GetMousePos(m.cx, column, row, block());
    // Were this to take a report, it would show 12,7 while the query just gave 80,25.
    ASSERT_TRUE(DrawnMousePos(m.cx, drawnColumn, drawnRow));
    EXPECT_EQ(drawnColumn, column);
    EXPECT_EQ(drawnRow, row);
  }
  EXPECT_EQ(column, 12);
  EXPECT_EQ(row, 7);
  SetMousePos(m.cx, 24, 79, block());
  ASSERT_TRUE(DrawnMousePos(m.cx, drawnColumn, drawnRow));
  EXPECT_EQ(drawnColumn, 80);
  EXPECT_EQ(drawnRow, 25);
}

TEST(MouseWithoutDriver, EveryOperationDoesNothingAndReportsNoButtons) {
  TestMachineOptions options;
  options.mouse = false;
  TestMachine m(options);
  MouseBlock& block = m.cx.mouse.EventBlock;
  m.console.Press(10, 5);
  InitMouse(m.cx, block);
  EXPECT_FALSE(m.cx.mouse.MousePresent);

  // The start values tell a written result from an untouched one: buttons must become 0, while
  // column and row keep 33 and 44.
  std::uint8_t buttons = 9;
  int column = 33, row = 44;
  ReadMouse(m.cx, buttons, column, row, block);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(column, 33);
  EXPECT_EQ(row, 44);
  GetMousePos(m.cx, column, row, block);
  EXPECT_EQ(column, 33);
  EXPECT_EQ(row, 44);
  EXPECT_EQ(MouseButtons(m.cx, block), 0);

  // The zone is stored even without a driver and covers the whole 80 by 25 screen, so the false
  // below comes from the missing mouse and not from the position.
  SetMouseZone(m.cx, 1, 80, 1, 25, block);
  EXPECT_EQ(block.ZoneLastColumn, 80);
  EXPECT_EQ(block.ZoneLastRow, 25);
  EXPECT_FALSE(MouseInZone(m.cx, block));
  EXPECT_FALSE(DrawnMousePos(m.cx, column, row));
}

}  // namespace

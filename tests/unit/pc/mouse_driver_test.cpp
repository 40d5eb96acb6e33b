#include <gtest/gtest.h>

#include "platform/pc/pc.h"
#include "support/machine_options.h"
#include "support/test_machine.h"

namespace {

struct Position {
  std::uint16_t buttons, x, y;
  bool operator==(const Position&) const = default;
};

Position Query(Pc& pc) {
  Registers r = CallInterrupt(pc, 0x33, 3);
  return {r.bx, r.cx, r.dx};
}

}  // namespace

TEST(MouseDriver, ResetAnswersPresentWithThreeButtonsAndHidesThePointer) {
  TestMachine m;
  Registers r = CallInterrupt(m.pc, 0x33, 0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  EXPECT_FALSE(m.pc.mouse.View().visible);
}

TEST(MouseDriver, WithoutAMouseNothingAnswers) {
  for (bool setting : {false, true}) {
    TestMachineOptions options;
    options.mouse = setting;
    TestMachine m(options);
    m.console.SetMouse(false);  // the console reports no mouse either way
    EXPECT_EQ(CallInterrupt(m.pc, 0x33, 0).ax, 0);
    m.console.Press(3, 3);
    Registers r = CallInterrupt(m.pc, 0x33, 3, 0x1111, 0x2222, 0x3333);
    EXPECT_EQ(r.bx, 0x1111);
    EXPECT_EQ(r.cx, 0x2222);
    EXPECT_EQ(r.dx, 0x3333);
  }
}

TEST(MouseDriver, ShowCounterNestsAndNeverGoesAboveZero) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0);
  auto visibleAfter = [&](std::uint16_t function) {
    CallInterrupt(m.pc, 0x33, function);
    return m.pc.mouse.View().visible;
  };
  EXPECT_TRUE(visibleAfter(1));
  EXPECT_TRUE(visibleAfter(1));  // a second show does not need a second hide
  EXPECT_FALSE(visibleAfter(2));
  EXPECT_FALSE(visibleAfter(2));
  EXPECT_FALSE(visibleAfter(1));
  EXPECT_TRUE(visibleAfter(1));
  CallInterrupt(m.pc, 0x33, 2);
  CallInterrupt(m.pc, 0x33, 0);  // a reset hides it whatever the nesting was
  EXPECT_EQ(m.pc.mouse.ShowCounter(), -1);
}

TEST(MouseDriver, PositionsAreEightPixelsPerCell) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0);
  m.console.Press(10, 5).Move(80, 25);
  EXPECT_EQ(Query(m.pc), (Position{1, 72, 32}));
  EXPECT_EQ(Query(m.pc), (Position{1, 632, 192}));
  CallInterrupt(m.pc, 0x33, 1);
  PointerView view = m.pc.mouse.View();
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.column, 79);
  EXPECT_EQ(view.row, 24);
}

TEST(MouseDriver, SetPositionAndReportsAreClampedToTheRanges) {
  TestMachine m(Rows(50));
  CallInterrupt(m.pc, 0x33, 0);
  CallInterrupt(m.pc, 0x33, 4, 0, 2000, 2000);
  EXPECT_EQ(Query(m.pc), (Position{0, 632, 392}));  // whole 50-row screen after a reset
  CallInterrupt(m.pc, 0x33, 8, 0, 192, 0);
  EXPECT_EQ(Query(m.pc).y, 192);  // the pointer moves into a narrowed range
  m.console.Move(40, 40);
  EXPECT_EQ(Query(m.pc), (Position{0, 312, 192}));
  CallInterrupt(m.pc, 0x33, 8, 0, 392, 80);  // given the wrong way round
  CallInterrupt(m.pc, 0x33, 4, 0, 0, 0);
  EXPECT_EQ(Query(m.pc).y, 80);
  // Set position keeps whole cells: SetMousePos(row 4, column 9) gives column 10, row 5.
  CallInterrupt(m.pc, 0x33, 8, 0, 0, 392);
  CallInterrupt(m.pc, 0x33, 4, 0, 9 * 8 + 1, 4 * 8 + 1);
  Position p = Query(m.pc);
  EXPECT_EQ(p.x / 8 + 1, 10);
  EXPECT_EQ(p.y / 8 + 1, 5);
}

// Each position query takes one report: a press and its release that arrive together are seen by
// two polls, while plain motion between them is merged.
TEST(MouseDriver, OneReportPerQuerySoAClickIsSeenAsPressThenRelease) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0);
  m.console.Move(2, 2).Move(3, 3).Move(4, 4).Click(5, 5).Press(6, 6).Move(7, 7).Move(8, 8);
  EXPECT_EQ(Query(m.pc), (Position{0, 24, 24}));
  EXPECT_EQ(Query(m.pc), (Position{1, 32, 32}));
  EXPECT_EQ(Query(m.pc), (Position{0, 32, 32}));
  EXPECT_EQ(Query(m.pc), (Position{1, 40, 40}));
  EXPECT_EQ(Query(m.pc), (Position{1, 56, 56}));
  EXPECT_FALSE(m.pc.mouse.ReportQueued());
}

TEST(MouseDriver, ASecondButtonWhileTheFirstIsHeldIsItsOwnReport) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0);
  m.console.Press(3, 3, 1).Press(3, 3, 2).Release(3, 3, 1).Release(3, 3);
  EXPECT_EQ(Query(m.pc).buttons, 1);
  EXPECT_EQ(Query(m.pc).buttons, 3);
  EXPECT_EQ(Query(m.pc).buttons, 2);
  EXPECT_EQ(Query(m.pc).buttons, 0);
}

// The shift state WaitEvent reports belongs to the key it delivers, also when the key arrives
// while the wait is already under way.
#include <gtest/gtest.h>

#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/system.h"

namespace {

TEST(EventShift, AKeyThatArrivesDuringTheWaitBringsItsAltAndCtrl) {
  // Without a mouse the key query is the one that waits.
  TestMachineOptions options;
  options.mouse = false;
  TestMachine m(options);
  StartToolkit(m.cx);
  m.console.Step(50).Alt('o').Step(50).Ctrl('l').Step(50).Type("x");
  (void)WaitEvent(m.cx);
  EXPECT_TRUE(m.cx.events.InputEvent.AltDown);
  EXPECT_EQ(m.cx.events.InputEvent.HotKey, 24);  // the scan code of O
  (void)WaitEvent(m.cx);
  EXPECT_TRUE(m.cx.events.InputEvent.CtrlDown);
  EXPECT_FALSE(m.cx.events.InputEvent.AltDown);
  const DeliveredEvent last = WaitEvent(m.cx);
  EXPECT_FALSE(m.cx.events.InputEvent.CtrlDown);
  EXPECT_EQ(last.Key, 'x');
}

}  // namespace

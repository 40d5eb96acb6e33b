#include <gtest/gtest.h>

#include "platform/core/pc_keys.h"
#include "platform/pc/pc.h"
#include "support/test_machine.h"

TEST(Keyboard, ReadKeyGivesScanCodeAndCharacterInOrder) {
  TestMachine m;
  m.console.Type("aA").Key(Scan::F1).Enter();
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0000).ax, 0x1E61);
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0000).ax, 0x1E41);
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0000).ax, 0x3B00);
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0000).ax, 0x1C0D);
}

TEST(Keyboard, KeyWaitingShowsTheKeyWithoutTakingIt) {
  TestMachine m;
  m.console.Type("x");
  for (int i = 0; i < 2; ++i) {
    Registers r = CallInterrupt(m.pc, 0x16, 0x0100);
    EXPECT_FALSE(r.zero);
    EXPECT_EQ(r.ax, 0x2D78);
  }
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0000).ax, 0x2D78);
  Registers none = CallInterrupt(m.pc, 0x16, 0x0100);
  EXPECT_TRUE(none.zero);
  EXPECT_EQ(none.ax, 0x0100);  // left as it was
}

// The flags go with the key at the head of the buffer, so Shift+Left reads as the left Shift held
// while Left waits; once the buffer is empty they are those of the last input taken.
TEST(Keyboard, ShiftFlagsAreThoseOfTheHeadThenOfTheLastInput) {
  TestMachine m;
  m.console.Key(Scan::Left, ShiftFlag::LeftShift).Type("x").Ctrl('o');
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0200).al(), ShiftFlag::LeftShift);
  CallInterrupt(m.pc, 0x16, 0x0000);
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0200).al(), 0);  // "x" is at the head now
  CallInterrupt(m.pc, 0x16, 0x0000);
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0200).al(), ShiftFlag::Ctrl);
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0000).ax, 0x180F);  // Ctrl+O: 15 with O's scan code
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0200).al(), ShiftFlag::Ctrl);

  // A mouse report the driver takes is the last input too.
  m.console.Press(5, 5, 1, ShiftFlag::Alt);
  CallInterrupt(m.pc, 0x33, 0);
  CallInterrupt(m.pc, 0x33, 3);
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0200).al(), ShiftFlag::Alt);
}

TEST(Keyboard, ReadKeyWaitsOnTheClockUntilAKeyComes) {
  TestMachine m;
  m.console.Step(2500).Type("q");
  std::uint64_t start = m.clock.MonotonicMs();
  EXPECT_EQ(CallInterrupt(m.pc, 0x16, 0x0000).al(), 'q');
  EXPECT_EQ(m.clock.MonotonicMs() - start, 2500u);
  EXPECT_GT(m.console.Frames(), 0);  // the screen was shown while it waited
}

TEST(Keyboard, DropsKeysBeyondItsCapacity) {
  TestMachine m;
  for (std::size_t i = 0; i < KeyboardBuffer::Capacity + 10; ++i) m.pc.keyboard.Push({'k', 37, 0});
  EXPECT_EQ(m.pc.keyboard.Count(), KeyboardBuffer::Capacity);
}

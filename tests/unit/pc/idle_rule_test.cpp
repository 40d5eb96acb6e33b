#include <gtest/gtest.h>

#include <vector>

#include "support/registers_call.h"
#include "support/test_machine.h"

namespace {

// Virtual milliseconds that each of `count` key-waiting queries took.
std::vector<std::uint64_t> EmptyQueryWaits(TestMachine& m, int count) {
  std::vector<std::uint64_t> waits;
  for (int i = 0; i < count; ++i) {
    std::uint64_t before = m.clock.MonotonicMs();
    Registers r = Call(m.pc, 0x16, 0x0100);
    EXPECT_TRUE(r.zero);
    waits.push_back(m.clock.MonotonicMs() - before);
  }
  return waits;
}

}  // namespace

TEST(IdleRule, EmptyQueriesWaitAGrowingTickUpToASecond) {
  TestMachine m;
  // The first empty query answers at once: only a repeated one is a polling loop.
  EXPECT_EQ(EmptyQueryWaits(m, 10),
            (std::vector<std::uint64_t>{0, 10, 20, 40, 80, 160, 320, 640, 1000, 1000}));
  // Mouse and shift queries count the same way.
  std::uint64_t before = m.clock.MonotonicMs();
  Call(m.pc, 0x33, 3);
  Call(m.pc, 0x16, 0x0200);
  EXPECT_EQ(m.clock.MonotonicMs() - before, 2000u);
}

TEST(IdleRule, InputAndSleepsStartTheTickAgain) {
  TestMachine m;
  EmptyQueryWaits(m, 6);
  m.console.Type("a");
  EXPECT_FALSE(Call(m.pc, 0x16, 0x0100).zero);  // found at once, no wait
  Call(m.pc, 0x16, 0x0000);
  EXPECT_EQ(EmptyQueryWaits(m, 3), (std::vector<std::uint64_t>{0, 10, 20}));

  EmptyQueryWaits(m, 4);
  m.pc.crt.Delay(5);
  EXPECT_EQ(EmptyQueryWaits(m, 1), (std::vector<std::uint64_t>{10}));
}

TEST(IdleRule, InputArrivingDuringATickEndsTheWait) {
  TestMachine m;
  EmptyQueryWaits(m, 8);  // tick now at its maximum
  m.console.Step(30).Type("z");
  std::uint64_t before = m.clock.MonotonicMs();
  // The pause starts with this query, and its wait ends with the pause, giving the key.
  Registers r = Call(m.pc, 0x16, 0x0100);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.al(), 'z');
  EXPECT_EQ(m.clock.MonotonicMs() - before, 30u);
}

// A held button makes each position query an event: the keyboard queries answer at once, a
// repeated position query waits only the shortest tick.
TEST(IdleRule, AHeldButtonKeepsTheTickShort) {
  TestMachine m;
  Call(m.pc, 0x33, 0);
  m.console.Press(4, 4);
  Call(m.pc, 0x33, 3);
  for (int i = 0; i < 5; ++i) {
    std::uint64_t before = m.clock.MonotonicMs();
    EXPECT_EQ(Call(m.pc, 0x33, 3).bx, 1);
    Call(m.pc, 0x16, 0x0200);
    Call(m.pc, 0x16, 0x0100);
    EXPECT_EQ(m.clock.MonotonicMs() - before, i == 0 ? 0u : 10u);
  }
}

// Reports waiting for a mouse query, and a held button, must not make a loop that reads only the
// keyboard spin: they spare the wait only while the mouse is polled too.
TEST(IdleRule, AKeyboardOnlyLoopWaitsWhateverTheMouseHasPending) {
  TestMachine m;
  Call(m.pc, 0x33, 0);
  m.console.Press(4, 4);
  Call(m.pc, 0x33, 3);
  m.console.Move(5, 5);
  EXPECT_EQ(EmptyQueryWaits(m, 6), (std::vector<std::uint64_t>{0, 0, 0, 0, 10, 20}));
  EXPECT_TRUE(m.pc.mouse.ReportQueued());
}

TEST(IdleRule, AnEmptyQueryPresentsTheScreenAndThePointer) {
  TestMachine m;
  Call(m.pc, 0x33, 0);
  Call(m.pc, 0x33, 1);
  m.console.Move(7, 3);
  Call(m.pc, 0x33, 3);
  m.pc.video.Poke(VideoMemory::CellOffset(2, 1), 'Q');
  int frames = m.console.Frames();
  Call(m.pc, 0x16, 0x0100);
  EXPECT_GT(m.console.Frames(), frames);
  EXPECT_EQ(m.console.LastFrame().Char(2, 1), 'Q');
  EXPECT_TRUE(m.console.LastPointer().visible);
  EXPECT_EQ(m.console.LastPointer().column, 6);
  EXPECT_EQ(m.console.LastPointer().row, 2);
}

// A program at work that asks for no input still shows its screen about 30 times a second.
// One look at the pointer right after an event costs no time and leaves queued input alone.
TEST(IdleRule, ASingleQueryAfterInputAnswersAtOnce) {
  TestMachine m;
  Call(m.pc, 0x33, 0);
  m.console.Type("k");
  Call(m.pc, 0x16, 0x0000);
  std::uint64_t before = m.clock.MonotonicMs();
  Call(m.pc, 0x33, 3);
  EXPECT_EQ(m.clock.MonotonicMs(), before);
  Call(m.pc, 0x33, 3);
  EXPECT_EQ(m.clock.MonotonicMs() - before, 10u);

  // Also when the key came while the program waited in a blocking read after empty queries.
  EmptyQueryWaits(m, 2);
  m.console.Step(50).Type("j");
  Call(m.pc, 0x16, 0x0000);
  before = m.clock.MonotonicMs();
  Call(m.pc, 0x33, 3);
  EXPECT_EQ(m.clock.MonotonicMs(), before);
}

TEST(IdleRule, WorkWithoutInputIsPresentedAtFrameRate) {
  TestMachine m;
  int frames = m.console.Frames();
  for (int i = 0; i < 100; ++i) {
    m.clock.Advance(10);
    Call(m.pc, 0x21, 0x2C00);
  }
  EXPECT_GE(m.console.Frames() - frames, 25);
  EXPECT_LE(m.console.Frames() - frames, 34);
}

TEST(IdleRule, WaitingLongAfterTheScriptEndedFailsTheTest) {
  TestMachine m;
  m.console.Type("a");
  Call(m.pc, 0x16, 0x0000);
  EXPECT_THROW(Call(m.pc, 0x16, 0x0000), SimScriptExhausted);
  EXPECT_GE(m.clock.MonotonicMs(), SimConsole::DefaultExhaustionMs);
}

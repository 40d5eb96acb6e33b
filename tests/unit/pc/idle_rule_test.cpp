#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/pc.h"
#include "support/test_machine.h"

namespace {

// Virtual milliseconds that each of `count` key-waiting queries took.
std::vector<std::uint64_t> EmptyQueryWaits(TestMachine& m, int count) {
  std::vector<std::uint64_t> waits;
  for (int i = 0; i < count; ++i) {
    std::uint64_t before = m.clock.MonotonicMs();
    Registers r = CallInterrupt(m.pc, 0x16, 0x0100);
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
  CallInterrupt(m.pc, 0x33, 3);
  CallInterrupt(m.pc, 0x16, 0x0200);
  EXPECT_EQ(m.clock.MonotonicMs() - before, 2000u);
}

TEST(IdleRule, InputAndSleepsStartTheTickAgain) {
  TestMachine m;
  EmptyQueryWaits(m, 6);
  m.console.Type("a");
  EXPECT_FALSE(CallInterrupt(m.pc, 0x16, 0x0100).zero);  // found at once, no wait
  CallInterrupt(m.pc, 0x16, 0x0000);
  EXPECT_EQ(EmptyQueryWaits(m, 3), (std::vector<std::uint64_t>{0, 10, 20}));

  EmptyQueryWaits(m, 4);
  m.cx.crt.Delay(5);
  EXPECT_EQ(EmptyQueryWaits(m, 1), (std::vector<std::uint64_t>{10}));
}

TEST(IdleRule, InputArrivingDuringATickEndsTheWait) {
  TestMachine m;
  EmptyQueryWaits(m, 8);  // tick now at its maximum
  m.console.Step(30).Type("z");
  std::uint64_t before = m.clock.MonotonicMs();
  // The pause starts with this query, and its wait ends with the pause, giving the key.
  Registers r = CallInterrupt(m.pc, 0x16, 0x0100);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.al(), 'z');
  EXPECT_EQ(m.clock.MonotonicMs() - before, 30u);
}

// A held button makes each position query an event: the keyboard queries answer at once, a
// repeated position query waits only the shortest tick.
TEST(IdleRule, AHeldButtonKeepsTheTickShort) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0);
  m.console.Press(4, 4);
  CallInterrupt(m.pc, 0x33, 3);
  for (int i = 0; i < 5; ++i) {
    std::uint64_t before = m.clock.MonotonicMs();
    EXPECT_EQ(CallInterrupt(m.pc, 0x33, 3).bx, 1);
    CallInterrupt(m.pc, 0x16, 0x0200);
    CallInterrupt(m.pc, 0x16, 0x0100);
    EXPECT_EQ(m.clock.MonotonicMs() - before, i == 0 ? 0u : 10u);
  }
}

// Reports waiting for a mouse query, and a held button, must not make a loop that reads only the
// keyboard spin: they spare the wait only while the mouse is polled too.
TEST(IdleRule, AKeyboardOnlyLoopWaitsWhateverTheMouseHasPending) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0);
  m.console.Press(4, 4);
  CallInterrupt(m.pc, 0x33, 3);
  m.console.Move(5, 5);
  EXPECT_EQ(EmptyQueryWaits(m, 6), (std::vector<std::uint64_t>{0, 0, 0, 0, 10, 20}));
  EXPECT_TRUE(m.pc.mouse.ReportQueued());
}

TEST(IdleRule, AnEmptyQueryPresentsTheScreenAndThePointer) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0);
  CallInterrupt(m.pc, 0x33, 1);
  m.console.Move(7, 3);
  CallInterrupt(m.pc, 0x33, 3);
  m.pc.video.Poke(VideoMemory::CellOffset(2, 1), 'Q');
  int frames = m.console.Frames();
  CallInterrupt(m.pc, 0x16, 0x0100);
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
  CallInterrupt(m.pc, 0x33, 0);
  m.console.Type("k");
  CallInterrupt(m.pc, 0x16, 0x0000);
  std::uint64_t before = m.clock.MonotonicMs();
  CallInterrupt(m.pc, 0x33, 3);
  EXPECT_EQ(m.clock.MonotonicMs(), before);
  CallInterrupt(m.pc, 0x33, 3);
  EXPECT_EQ(m.clock.MonotonicMs() - before, 10u);

  // Also when the key came while the program waited in a blocking read after empty queries.
  EmptyQueryWaits(m, 2);
  m.console.Step(50).Type("j");
  CallInterrupt(m.pc, 0x16, 0x0000);
  before = m.clock.MonotonicMs();
  CallInterrupt(m.pc, 0x33, 3);
  EXPECT_EQ(m.clock.MonotonicMs(), before);
}

TEST(IdleRule, WorkWithoutInputIsPresentedAtFrameRate) {
  TestMachine m;
  int frames = m.console.Frames();
  for (int i = 0; i < 100; ++i) {
    m.clock.Advance(10);
    CallInterrupt(m.pc, 0x21, 0x2C00);
  }
  EXPECT_GE(m.console.Frames() - frames, 25);
  EXPECT_LE(m.console.Frames() - frames, 34);
}

TEST(IdleRule, WaitingLongAfterTheScriptEndedFailsTheTest) {
  TestMachine m;
  m.console.Type("a");
  CallInterrupt(m.pc, 0x16, 0x0000);
  EXPECT_THROW(CallInterrupt(m.pc, 0x16, 0x0000), SimScriptExhausted);
  EXPECT_GE(m.clock.MonotonicMs(), SimConsole::DefaultExhaustionMs);
}

// Int 2Fh AX=1680h: nothing to do until input or CX:DX milliseconds. One wait on the console,
// then the loop's own queries answer at once until it stops making the call.
TEST(IdleRule, ReleasingTheTimeSliceWaitsInOnePollUntilInputOrItsTime) {
  struct Case {
    const char* name;
    std::uint16_t cx, dx;
    std::uint64_t waited;
    bool key;
  };
  const Case cases[] = {
      {"until input", 0xFFFF, 0xFFFF, 70000, true},
      {"for 250 ms", 0, 250, 250, false},
      {"for 65536 + 4 ms", 1, 4, 65540, false},
      {"for longer than input takes", 0x0010, 0, 70000, true},
  };
  for (const auto& c : cases) {
    TestMachine m;
    m.console.Step(70000).Type("q");
    int frames = m.console.Frames();
    std::uint64_t before = m.clock.MonotonicMs();
    Registers r = CallInterrupt(m.pc, 0x2F, 0x1680, 0, c.cx, c.dx);
    EXPECT_EQ(r.al(), 0) << c.name;
    EXPECT_EQ(m.clock.MonotonicMs() - before, c.waited) << c.name;
    EXPECT_GT(m.console.Frames(), frames) << c.name;  // the screen was shown before the wait
    EXPECT_EQ(m.console.EmptyPollTimeouts().size(), c.key ? 0u : 1u) << c.name;
    EXPECT_EQ(m.pc.keyboard.KeyWaiting(), c.key) << c.name;
  }
}

TEST(IdleRule, QueriesOfALoopThatReleasesItsTimeAnswerAtOnce) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0);
  EmptyQueryWaits(m, 5);  // the tick has grown
  CallInterrupt(m.pc, 0x2F, 0x1680, 0, 0, 100);
  std::uint64_t before = m.clock.MonotonicMs();
  for (int i = 0; i < IdleRule::AnnouncedLoopQueries; ++i) {
    CallInterrupt(m.pc, i % 2 == 0 ? 0x33 : 0x16, i % 2 == 0 ? 3 : 0x0100);
  }
  EXPECT_EQ(m.clock.MonotonicMs(), before);
  // A loop that stops making the call is a polling loop again, from the shortest tick.
  EXPECT_EQ(EmptyQueryWaits(m, 3), (std::vector<std::uint64_t>{10, 20, 40}));

  // Input already waiting (or queued reports for a loop that polls the mouse) ends it at once.
  m.console.Move(3, 3).Step(500).Type("x");
  CallInterrupt(m.pc, 0x33, 3);
  before = m.clock.MonotonicMs();
  CallInterrupt(m.pc, 0x2F, 0x1680, 0, 0xFFFF, 0xFFFF);
  EXPECT_EQ(m.clock.MonotonicMs() - before, 500u);
  CallInterrupt(m.pc, 0x2F, 0x1680, 0, 0xFFFF, 0xFFFF);
  EXPECT_EQ(m.clock.MonotonicMs() - before, 500u);
}

TEST(IdleRule, AKeyReadWaitsForTheKeyInOnePoll) {
  TestMachine m;
  m.console.Step(30000).Move(2, 2).Step(30000).Type("r");
  std::uint64_t before = m.clock.MonotonicMs();
  Registers r = CallInterrupt(m.pc, 0x16, 0x0000);
  EXPECT_EQ(r.al(), 'r');
  EXPECT_EQ(m.clock.MonotonicMs() - before, 60000u);
  EXPECT_TRUE(m.console.EmptyPollTimeouts().empty());
}

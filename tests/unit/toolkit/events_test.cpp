#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/pc.h"
#include "support/machine_options.h"
#include "support/started_machine.h"
#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

// What a caller holds after WaitEvent, starting from values it had: the event's key, and its
// flag and position where the event gives them.
struct Event {
  int column = 33, row = 44;
  std::uint8_t key = 99;
  bool extended = false;
  bool gaveExtended = false, gavePointer = false;  // the event said them
};

Event Next(Context& cx, Event event = {}) {
  const DeliveredEvent delivered = WaitEvent(cx);
  event.key = delivered.Key;
  event.gaveExtended = delivered.Extended.has_value();
  event.gavePointer = delivered.Pointer.has_value();
  event.extended = delivered.Extended.value_or(event.extended);
  if (delivered.Pointer) {
    event.column = delivered.Pointer->Column;
    event.row = delivered.Pointer->Row;
  }
  return event;
}

}  // namespace

TEST(WaitEvent, KeysGiveCodesHotKeysAndShiftFlags) {
  struct Case {
    const char* name;
    KeyStroke stroke;
    std::uint8_t key;
    bool extended;
    std::uint8_t hotKey;
    bool backTab, ctrl, alt, leftShift;
  };
  const Case cases[] = {
      {"R", {'R', 19, ShiftFlag::LeftShift}, 'R', false, 0, false, false, false, true},
      {"Enter", {13, 28, 0}, 13, false, 0, false, false, false, false},
      {"Insert", {0, 82, 0}, 82, true, 0, false, false, false, false},
      {"F1", {0, 59, 0}, 59, true, 0, false, false, false, false},
      {"Ctrl+O", {15, 24, ShiftFlag::Ctrl}, 15, false, 15, false, true, false, false},
      {"Shift+Tab", {0, 15, ShiftFlag::LeftShift}, 15, true, 0, true, false, false, true},
      {"Alt+X", {0, 45, ShiftFlag::Alt}, 45, true, 45, false, false, true, false},
      {"Ctrl+P", {16, 25, ShiftFlag::Ctrl}, 16, false, 16, false, true, false, false},
      {"right Shift+Left", {0, 75, ShiftFlag::RightShift}, 75, true, 0, false, false, false, false},
  };
  StartedMachine s;
  for (const auto& c : cases) s.m.console.Key(c.stroke);
  for (const auto& c : cases) {
    Event e = Next(s.m.cx);
    const InputEvent& event = s.m.cx.events.InputEvent;
    EXPECT_EQ(e.key, c.key) << c.name;
    EXPECT_EQ(e.extended, c.extended) << c.name;
    EXPECT_EQ(event.Buttons, 0) << c.name;
    EXPECT_EQ(event.HotKey, c.hotKey) << c.name;
    EXPECT_EQ(event.BackTab, c.backTab) << c.name;
    EXPECT_EQ(event.CtrlDown, c.ctrl) << c.name;
    EXPECT_EQ(event.AltDown, c.alt) << c.name;
    EXPECT_EQ(event.ShiftDown, c.leftShift) << c.name;
  }
}

// A key may arrive in any of the wait's polls, the last one included; its shift keys come with
// it however long the wait was before it.
TEST(WaitEvent, AKeyArrivingInTheLastPollBringsItsShiftKeys) {
  StartedMachine s;
  for (int pause = 0; pause <= 120; pause += 3) {
    s.m.console.Step(pause).Key({0, 24, ShiftFlag::Alt}).Step(pause).Type("o");
    Event e = Next(s.m.cx);
    ASSERT_EQ(e.key, 24);
    EXPECT_TRUE(s.m.cx.events.InputEvent.AltDown) << "Alt+O after a pause of " << pause << " ms";
    e = Next(s.m.cx);
    ASSERT_EQ(e.key, 'o');
    EXPECT_FALSE(s.m.cx.events.InputEvent.AltDown) << "o after a pause of " << pause << " ms";
  }
}

TEST(WaitEvent, InsertTogglesTheModeAndF1TheHelpLine) {
  StartedMachine s;
  Context& cx = s.m.cx;
  cx.system.Overwrite = true;
  ToggleInsert(cx);  // insert mode, underline cursor, as an edit line starts
  s.m.console.Type("R").Key(82).Key(59).Key(82).Key(59);

  EXPECT_EQ(Next(cx).key, 'R');
  EXPECT_FALSE(cx.system.Overwrite);
  EXPECT_EQ(s.m.pc.video.cursorStart, 6);

  EXPECT_EQ(Next(cx).key, 82);
  EXPECT_TRUE(cx.system.Overwrite);
  EXPECT_EQ(s.m.pc.video.cursorStart, 0);
  EXPECT_EQ(s.m.pc.video.cursorEnd, 13);

  EXPECT_TRUE(cx.events.InputEvent.HelpLine);
  EXPECT_EQ(Next(cx).key, 59);
  EXPECT_FALSE(cx.events.InputEvent.HelpLine);

  EXPECT_EQ(Next(cx).key, 82);
  EXPECT_FALSE(cx.system.Overwrite);
  EXPECT_EQ(s.m.pc.video.cursorStart, 6);
  EXPECT_EQ(Next(cx).key, 59);
  EXPECT_TRUE(cx.events.InputEvent.HelpLine);
}

TEST(WaitEvent, MouseEventsKeepExtendedAndClearTheKey) {
  StartedMachine s;
  Context& cx = s.m.cx;
  s.m.console.Press(10, 5, LeftButton, ShiftFlag::Ctrl).Release(10, 5).Press(20, 6, RightButton);

  Event e = Next(cx, Event{1, 1, 77, true});
  EXPECT_EQ(cx.events.InputEvent.Buttons, LeftButton);
  EXPECT_EQ(e.key, 0);
  EXPECT_FALSE(e.gaveExtended);
  EXPECT_TRUE(e.gavePointer);
  EXPECT_TRUE(e.extended);
  EXPECT_EQ(e.column, 10);
  EXPECT_EQ(e.row, 5);
  EXPECT_EQ(cx.events.InputEvent.HotKey, 0);  // Ctrl held, but a mouse event has no key
  EXPECT_EQ(cx.events.InputEvent.PositionSum, 15);

  // The release is polled over; the next press is the next event.
  e = Next(cx, Event{1, 1, 77, false});
  EXPECT_EQ(cx.events.InputEvent.Buttons, RightButton);
  EXPECT_FALSE(e.extended);
  EXPECT_EQ(e.column, 20);
  EXPECT_EQ(e.row, 6);
}

TEST(WaitEvent, WithoutAMouseThePositionIsTheCallers) {
  TestMachineOptions options;
  options.mouse = false;
  StartedMachine s(options);
  s.m.console.Type("a");
  Event e = Next(s.m.cx, Event{80, 1, 0, false});  // the hot corner means nothing here
  EXPECT_EQ(e.key, 'a');
  EXPECT_TRUE(e.gaveExtended);
  EXPECT_FALSE(e.gavePointer);
  EXPECT_EQ(e.column, 80);
  EXPECT_EQ(e.row, 1);
  EXPECT_FALSE(s.m.cx.events.InputEvent.DragArmed);
}

// A left-button drag, one report per event: the first event at a new place arms, the second
// drags; a diagonal step that keeps column + row is no move; the release ends both.
TEST(WaitEvent, DragFlagsFollowTheLeftButton) {
  StartedMachine s;
  Context& cx = s.m.cx;
  s.m.console.Press(10, 5)
      .Step(10)
      .Move(11, 4)
      .Step(10)
      .Move(12, 4)
      .Step(10)
      .Move(13, 4)
      .Step(10)
      .Release(13, 4)
      .Type("a")
      .Press(20, 20, LeftButton | RightButton);
  struct Expected {
    std::uint8_t column, row;
    bool armed, dragging;
  };
  const Expected expected[] = {
      {10, 5, true, false}, {11, 4, true, false}, {12, 4, true, true}, {13, 4, true, true}};
  for (const auto& x : expected) {
    Event e = Next(cx);
    EXPECT_EQ(e.column, x.column);
    EXPECT_EQ(e.row, x.row);
    EXPECT_EQ(cx.events.InputEvent.DragArmed, x.armed) << int(x.column);
    EXPECT_EQ(cx.events.InputEvent.Dragging, x.dragging) << int(x.column);
    s.m.clock.Advance(20);  // lets the next report of the script arrive
  }
  EXPECT_EQ(Next(cx).key, 'a');
  EXPECT_FALSE(cx.events.InputEvent.DragArmed);
  EXPECT_FALSE(cx.events.InputEvent.Dragging);
  Next(cx);  // both buttons: not a left-button drag
  EXPECT_EQ(cx.events.InputEvent.Buttons, LeftButton | RightButton);
  EXPECT_FALSE(cx.events.InputEvent.DragArmed);
}

TEST(WaitEvent, ShowsTheFreeMemoryInEitherForm) {
  TestMachineOptions options;
  options.memoryBytes = 123456;
  StartedMachine s(options);
  Context& cx = s.m.cx;
  cx.events.ShowFreeMemory = true;
  s.m.console.Type("ab");
  Next(cx);
  EXPECT_EQ(s.m.Text(74, 1, 6), "123456");  // ends in column 79
  EXPECT_EQ(s.m.Attr(74, 1), 0x7F);
  EXPECT_NE(s.m.Attr(73, 1), 0x7F);
  EXPECT_NE(s.m.Attr(80, 1), 0x7F);
  EXPECT_EQ(cx.crt.TextAttribute, 0x7F);
  cx.events.FreeMemoryLabel = true;
  Next(cx);
  EXPECT_EQ(s.m.Text(71, 1, 10), "ram 123456");
}

TEST(EventServices, ReadShiftStateGivesTheBiosBits) {
  StartedMachine s;
  s.m.console.Key(KeyStroke{0, 75, ShiftFlag::LeftShift | ShiftFlag::Ctrl});
  EXPECT_EQ(ReadShiftState(s.m.cx), ShiftFlag::LeftShift | ShiftFlag::Ctrl);
}

TEST(EventServices, WaitMouseReleaseTakesReportsUpToTheRelease) {
  StartedMachine s;
  Context& cx = s.m.cx;
  s.m.console.Press(5, 5).Move(6, 6).Release(6, 6).Press(7, 7, RightButton);
  WaitMouseRelease(cx);
  std::uint8_t buttons = 0;
  int column = 0, row = 0;
  ReadMouse(cx, buttons, column, row, cx.mouse.EventBlock);
  EXPECT_EQ(buttons, RightButton);
  EXPECT_EQ(column, 7);
}

// The waits tell the machine that nothing is to be done before input: the console is waited on
// until it comes, with no poll that finds nothing.
TEST(EventServices, WaitsDoNotPollWhileTheUserDoesNothing) {
  StartedMachine s;
  std::size_t emptyPolls = s.m.console.EmptyPollTimeouts().size();
  s.m.console.Step(60000).Type("w");
  std::uint64_t before = s.m.clock.MonotonicMs();
  EXPECT_EQ(Next(s.m.cx).key, 'w');
  EXPECT_EQ(s.m.clock.MonotonicMs() - before, 60000u);
  EXPECT_EQ(s.m.console.EmptyPollTimeouts().size(), emptyPolls);

  s.m.console.Press(5, 5).Step(20000).Move(6, 5).Step(20000).Release(6, 5);
  EXPECT_EQ(Next(s.m.cx).key, 0);
  WaitMouseRelease(s.m.cx);
  EXPECT_EQ(s.m.clock.MonotonicMs() - before, 100000u);
  EXPECT_EQ(s.m.console.EmptyPollTimeouts().size(), emptyPolls);
}

// An event wait that finds the button still held, when the loop has done nothing since the last
// one, waits for the pointer's next report instead of returning the same event at once: keys
// typed ahead and a release that never comes used to make such a loop spin.
TEST(WaitEvent, AHeldButtonThatNothingAnswersWaitsForInput) {
  StartedMachine s;
  s.m.console.Type("x").Press(10, 5).Step(5000).Release(10, 5);
  const std::size_t emptyPolls = s.m.console.EmptyPollTimeouts().size();
  const std::uint64_t before = s.m.clock.MonotonicMs();
  int calls = 0;
  Event event;
  do {
    event = Next(s.m.cx);
  } while (++calls < 1000 && event.key == 0);
  EXPECT_EQ(event.key, 'x');
  EXPECT_LE(calls, 3);
  EXPECT_EQ(s.m.clock.MonotonicMs() - before, 5000u);
  EXPECT_EQ(s.m.console.EmptyPollTimeouts().size(), emptyPolls);  // no tick while it was held

  // A loop that shows a change, or sleeps, between two waits still gets one event each time.
  s.m.console.Press(10, 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Next(s.m.cx).key, 0);
    s.m.pc.video.Poke(VideoMemory::CellOffset(i, 0), 'A');
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Next(s.m.cx).key, 0);
    Wait(s.m.cx, 1);
  }
  // A release that never comes: the loop waits until the script ends.
  calls = 0;
  EXPECT_THROW(for (; calls < 1000; ++calls) Next(s.m.cx), SimScriptExhausted);
  EXPECT_LE(calls, 2);
}

TEST(EventServices, WaitMouseReleaseWithoutAMouseReturnsAtOnce) {
  TestMachineOptions options;
  options.mouse = false;
  StartedMachine s(options);
  std::uint32_t start = TimeHundredths(s.m.cx);
  WaitMouseRelease(s.m.cx);
  EXPECT_EQ(TimeHundredths(s.m.cx), start);
}

TEST(EventServices, InputPendingRecordsThePointerFirstAndConsumesNothing) {
  StartedMachine s;
  Context& cx = s.m.cx;
  s.m.console.Move(10, 5);
  EXPECT_FALSE(InputPending(cx));  // the first check only records column + row
  s.m.console.Move(11, 4);
  EXPECT_FALSE(InputPending(cx));  // same sum: no movement
  s.m.console.Move(12, 4);
  EXPECT_TRUE(InputPending(cx));
  EXPECT_EQ(cx.events.SaverFingerprint, 0);
  EXPECT_FALSE(InputPending(cx));
  s.m.console.Type("k");
  EXPECT_TRUE(InputPending(cx));
  EXPECT_EQ(Next(cx).key, 'k');  // still there for the event wait
  s.m.console.Press(12, 4);
  EXPECT_TRUE(InputPending(cx));
}

TEST(EventServices, InputPendingWithoutAMouseCountsOnlyKeys) {
  TestMachineOptions options;
  options.mouse = false;
  StartedMachine s(options);
  s.m.console.Move(10, 5).Press(10, 5);
  EXPECT_FALSE(InputPending(s.m.cx));
  EXPECT_FALSE(InputPending(s.m.cx));
  s.m.console.Type("k");
  EXPECT_TRUE(InputPending(s.m.cx));
}

namespace {

// Passes everything to the scripted console and lets the test look at every frame presented.
class RecordingConsole final : public Console {
 public:
  explicit RecordingConsole(SimConsole& sim) : sim_(sim) {}
  std::function<void(const VideoMemory&)> onPresent;

  void Present(const VideoMemory& video, const PointerView& pointer) override {
    sim_.Present(video, pointer);
    if (onPresent) onPresent(video);
  }
  void Poll(std::vector<ConsoleInput>& out, int timeoutMs) override { sim_.Poll(out, timeoutMs); }
  void Bell() override { sim_.Bell(); }
  void Tone(unsigned hertz, unsigned milliseconds) override { sim_.Tone(hertz, milliseconds); }
  bool HasMouse() const override { return sim_.HasMouse(); }
  int Columns() const override { return sim_.Columns(); }
  int Rows() const override { return sim_.Rows(); }

 private:
  SimConsole& sim_;
};

constexpr std::uint8_t PatternAttribute = 0x1E;
std::uint8_t PatternChar(int column, int row) {
  return static_cast<std::uint8_t>('A' + (column * 7 + row * 3) % 26);
}

// A started toolkit on a screen full of a pattern, whose frames are checked as saver frames: a
// frame whose bottom row is black must show exactly one 14-column spotlight onto the pattern
// (or nothing, right after the clear), everything else black. The spotlight's successive top
// left corners are collected.
struct SaverMachine {
  explicit SaverMachine(TestMachineOptions machineOptions = {})
      : options(machineOptions),
        clock(options.startHundredths),
        sim(clock, options.columns, options.rows, options.mouse),
        console(sim),
        pc(console, clock, test_machine_detail::MakeSettings(directory.path, options)),
        cx(pc, options.toolkit) {
    StartedMachine::Start(cx);
    rows = cx.screen.ScreenRows;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= 80; ++column) {
        std::size_t address = CellAddress(cx, column, row);
        pc.video.Poke(address, PatternChar(column, row));
        pc.video.Poke(address + 1, PatternAttribute);
      }
    }
    console.onPresent = [this](const VideoMemory& video) { Inspect(video); };
  }

  bool ShowsPattern() const {
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (pc.video.Char(column - 1, row - 1) != PatternChar(column, row) ||
            pc.video.Attr(column - 1, row - 1) != PatternAttribute) {
          return false;
        }
      }
    }
    return true;
  }

  std::string Text(int column, int row, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += static_cast<char>(pc.video.Char(column - 1 + i, row - 1));
    }
    return text;
  }

  void Inspect(const VideoMemory& video) {
    auto black = [&](int column, int row) {
      return video.Char(column - 1, row - 1) == ' ' && video.Attr(column - 1, row - 1) == 0;
    };
    for (int column = 1; column <= 80; ++column) {
      if (!black(column, rows)) return;  // not a saver frame
    }
    int first = 81, last = 0, top = 99, bottom = 0, lit = 0;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (black(column, row)) continue;
        bool shows = video.Char(column - 1, row - 1) == PatternChar(column, row) &&
                     video.Attr(column - 1, row - 1) == PatternAttribute;
        if (!shows) {
          ++badFrames;
          return;
        }
        ++lit;
        first = std::min(first, column), last = std::max(last, column);
        top = std::min(top, row), bottom = std::max(bottom, row);
      }
    }
    if (lit == 0) return;
    int height = rows == 25 ? 6 : 12;
    if (last - first + 1 != 14 || bottom - top + 1 != height || lit != 14 * height) {
      ++badFrames;
      return;
    }
    if (corners.empty() || corners.back() != std::make_pair(first, top)) {
      corners.emplace_back(first, top);
    }
  }

  test_machine_detail::TemporaryDirectory directory;
  TestMachineOptions options;
  VirtualClock clock;
  SimConsole sim;
  RecordingConsole console;
  Pc pc;
  Context cx;
  int rows = 25;
  std::vector<std::pair<int, int>> corners;
  int badFrames = 0;
};

}  // namespace

// The spotlight starts at (2, 2), moves one cell diagonally per step and bounces between columns
// 1 and 66 (its right edge 79) and between row 1 and the row that keeps it off the bottom row.
TEST(ScreenSaver, TheSpotlightTravelsAndBounces) {
  for (int rows : {25, 50}) {
    SaverMachine s(Rows(rows));
    ASSERT_EQ(s.rows, rows);
    SetColours(s.cx, 14, 1);
    s.cx.crt.GotoXY(30, 7);
    s.sim.Step(60000).Type("k");
    ScreenSaver(s.cx);

    EXPECT_EQ(s.badFrames, 0) << rows;
    ASSERT_GT(s.corners.size(), 130u) << rows;
    EXPECT_EQ(s.corners.front(), std::make_pair(2, 2));
    for (std::size_t i = 1; i < s.corners.size(); ++i) {
      ASSERT_EQ(std::abs(s.corners[i].first - s.corners[i - 1].first), 1) << i;
      ASSERT_EQ(std::abs(s.corners[i].second - s.corners[i - 1].second), 1) << i;
    }
    auto [minX, maxX] = std::minmax_element(s.corners.begin(), s.corners.end());
    EXPECT_EQ(minX->first, 1);
    EXPECT_EQ(maxX->first, 66);
    auto byRow = [](auto a, auto b) { return a.second < b.second; };
    auto [minY, maxY] = std::minmax_element(s.corners.begin(), s.corners.end(), byRow);
    EXPECT_EQ(minY->second, 1);
    EXPECT_EQ(maxY->second, rows == 25 ? 19 : 38);

    // Everything comes back, and the key that ended it is the next event.
    EXPECT_TRUE(s.ShowsPattern());
    EXPECT_EQ(s.cx.crt.TextAttribute, 0x1E);
    EXPECT_EQ(s.cx.crt.WhereX(), 30);
    EXPECT_EQ(s.cx.crt.WhereY(), 7);
    EXPECT_TRUE(s.pc.mouse.Visible());
    EXPECT_TRUE(s.cx.screen.SaveStackEmpty);
    EXPECT_EQ(Next(s.cx).key, 'k');
  }
}

TEST(ScreenSaver, StartsFromTheHotCornerAndTheKeyIsDelivered) {
  SaverMachine s;
  s.sim.Move(80, 1).Step(2000).Type("k");
  Event e = Next(s.cx);
  EXPECT_EQ(e.key, 'k');
  EXPECT_EQ(s.cx.events.InputEvent.Buttons, 0);
  EXPECT_GT(s.corners.size(), 3u);
  EXPECT_EQ(s.badFrames, 0);
  EXPECT_TRUE(s.ShowsPattern());
  EXPECT_TRUE(s.pc.mouse.Visible());
}

TEST(ScreenSaver, AClickInTheHotCornerRunsOneStepAndIsDelivered) {
  SaverMachine s;
  s.sim.Press(80, 1);
  std::uint32_t start = TimeHundredths(s.cx);
  Event e = Next(s.cx);
  EXPECT_EQ(s.cx.events.InputEvent.Buttons, LeftButton);
  EXPECT_EQ(e.column, 80);
  EXPECT_EQ(e.row, 1);
  EXPECT_EQ(s.corners.size(), 1u);
  std::uint32_t elapsed = TimeHundredths(s.cx) - start;
  EXPECT_GE(elapsed, 31u);
  EXPECT_LT(elapsed, 60u);
  EXPECT_TRUE(s.ShowsPattern());
}

// Without the memory to save the screen the saver does not start: nothing is drawn, nothing is
// restored over the program's own saved areas, and the event wait goes on as usual.
TEST(ScreenSaver, DoesNotStartWhenTheScreenCannotBeSaved) {
  TestMachineOptions options;
  options.memoryBytes = 7000;  // a small window fits, the whole screen does not
  SaverMachine s(options);
  SaveArea(s.cx, 1, 1, 10, 2);
  ASSERT_FALSE(s.cx.screen.SaveFailed);
  WriteAt(s.cx, 1, 1, "window", 0x70);

  std::uint32_t start = TimeHundredths(s.cx);
  ScreenSaver(s.cx);
  EXPECT_EQ(TimeHundredths(s.cx), start);
  EXPECT_TRUE(s.corners.empty());
  EXPECT_TRUE(s.pc.mouse.Visible());
  EXPECT_EQ(s.Text(1, 1, 6), "window");

  s.sim.Move(80, 1).Step(500).Type("k");
  EXPECT_EQ(Next(s.cx).key, 'k');
  EXPECT_TRUE(s.corners.empty());

  RestoreArea(s.cx);  // the program's own area is still on top of the stack
  EXPECT_TRUE(s.cx.screen.SaveStackEmpty);
  EXPECT_TRUE(s.ShowsPattern());
}

TEST(ScreenSaver, IdleSaverStartsAfterTheIdlePeriodButNotPastMidnight) {
  struct Case {
    const char* name;
    std::uint32_t start;
    std::uint16_t idlePeriod;
    bool starts;
  };
  const Case cases[] = {
      {"idle for longer than the period", 12 * 360000, 100, true},
      {"a key before the period ends", 12 * 360000, 500, false},
      {"deadline beyond midnight", 8640000 - 50, 100, false},
  };
  for (const auto& c : cases) {
    TestMachineOptions options;
    options.startHundredths = c.start;
    options.toolkit.IdlePeriod = c.idlePeriod;
    SaverMachine s(options);
    s.cx.events.IdleSaver = true;
    s.sim.Step(3000).Type("k");
    EXPECT_EQ(Next(s.cx).key, 'k') << c.name;
    EXPECT_EQ(!s.corners.empty(), c.starts) << c.name;
    EXPECT_EQ(s.badFrames, 0) << c.name;
    EXPECT_TRUE(s.ShowsPattern()) << c.name;
  }
}

TEST(ScreenSaver, SaverTimerArmsAndTests) {
  SaverMachine s;
  s.cx.settings.IdlePeriod = 200;
  SaverTimer(s.cx, 50);
  EXPECT_EQ(s.cx.events.SaverDeadline, TimeHundredths(s.cx) + 50);
  SaverTimer(s.cx, 0);  // not yet
  EXPECT_TRUE(s.corners.empty());
  s.clock.Advance(500);
  s.sim.Step(1000).Type("k");
  SaverTimer(s.cx, 0);
  EXPECT_FALSE(s.corners.empty());
  EXPECT_EQ(s.cx.events.SaverDeadline, TimeHundredths(s.cx) + 200);
}

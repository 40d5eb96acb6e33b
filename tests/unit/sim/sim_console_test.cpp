/*
 * Checks the scripted console the other tests type into: keys and mouse actions are queued on a
 * SimConsole by chained calls, then polled back as ConsoleInput and compared with the codes a PC
 * would give. Each test builds its own VirtualClock and hands it to the console, so waiting is
 * simulated and exact times can be asserted. Order matters, since input comes out as it was queued
 * and a pause delays what follows it.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/pc_keys.h"
#include "support/test_machine.h"

namespace {

std::vector<ConsoleInput> PollAll(SimConsole& console) {
  std::vector<ConsoleInput> out;
  // With a wait of 0 virtual time stands still, so only input already due is returned.
  console.Poll(out, 0);
  return out;
}

}  // namespace

TEST(SimConsole, TypesTextAsThePcKeyboardDoes) {
  struct Case {
    char c;
    std::uint8_t character, scan, shift;
  };
  VirtualClock clock;
  SimConsole console(clock);
  const Case cases[] = {{'a', 'a', 30, 0},
                        {'A', 'A', 30, ShiftFlag::LeftShift},
                        {'1', '1', 2, 0},
                        {'!', '!', 2, ShiftFlag::LeftShift},
                        {' ', ' ', 57, 0},
                        {'\r', 13, 28, 0},
                        {'\n', 13, 28, 0},
                        {'/', '/', 53, 0},
                        {'~', '~', 41, ShiftFlag::LeftShift},
                        {'\x1b', 27, 1, 0},
                        {'\x7f', 8, 14, 0},
                        {'\x8E', 0x8E, 0, 0}};
  // One input comes from each character, which lets got[i] be matched with cases[i]; the four
  // chords follow after them.
  for (const Case& c : cases) console.Type(std::string(1, c.c));
  console.Ctrl('O').Alt('x').Alt('1').ShiftTab();
  auto got = PollAll(console);
  ASSERT_EQ(got.size(), std::size(cases) + 4);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(got[i].key.character, cases[i].character) << i;
    EXPECT_EQ(got[i].key.scan, cases[i].scan) << i;
    EXPECT_EQ(got[i].key.shift, cases[i].shift) << i;
  }
  const KeyStroke& ctrlO = got[std::size(cases)].key;
  // Ctrl+O gives the control code, 'O' (79) less 64, and keeps the letter's scan code.
  EXPECT_EQ((std::array<int, 3>{ctrlO.character, ctrlO.scan, ctrlO.shift}),
            (std::array<int, 3>{15, 24, ShiftFlag::Ctrl}));
  const KeyStroke& altX = got[std::size(cases) + 1].key;
  EXPECT_EQ((std::array<int, 3>{altX.character, altX.scan, altX.shift}),
            (std::array<int, 3>{0, 45, ShiftFlag::Alt}));
  const KeyStroke& alt1 = got[std::size(cases) + 2].key;  // the digit row moves with Alt
  EXPECT_EQ((std::array<int, 3>{alt1.character, alt1.scan, alt1.shift}),
            (std::array<int, 3>{0, 120, ShiftFlag::Alt}));
  EXPECT_EQ(got.back().key.scan, Scan::ShiftTab);
}

TEST(SimConsole, MouseHelpersTrackTheButtonsHeldInOneBasedCells) {
  VirtualClock clock;
  SimConsole console(clock);
  console.Press(10, 5).Move(11, 6).Press(11, 6, 2).Release(11, 6, 1).Release(1, 1);
  auto got = PollAll(console);
  ASSERT_EQ(got.size(), 5u);
  // Button 1 is bit 1 and button 2 is bit 2: both held make 3, letting go of button 1 leaves 2,
  // and the last Release, naming no button, leaves 0.
  const int buttons[] = {1, 1, 3, 2, 0};
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].mouse.buttons, buttons[i]) << i;
  EXPECT_EQ(got[0].mouse.column, 9);
  EXPECT_EQ(got[0].mouse.row, 4);
}

// A pause holds back the input after it until that much virtual time has passed; the time passes
// while the program waits on the console or sleeps.
TEST(SimConsole, PausesPassWithWaitsAndSleeps) {
  VirtualClock clock;
  SimConsole console(clock);
  console.Type("a").Step(100).Type("b").Step(100).Type("c");
  EXPECT_EQ(PollAll(console).size(), 1u);
  EXPECT_TRUE(PollAll(console).empty());
  std::vector<ConsoleInput> out;
  console.Poll(out, 60);
  EXPECT_TRUE(out.empty());
  console.Poll(out, 60);  // the wait ends with the pause, after 40 ms
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key.character, 'b');
  EXPECT_EQ(clock.MonotonicMs(), 100u);
  // The second pause starts only when the first ends, at 100 ms, so "c" is due at 200.
  EXPECT_TRUE(PollAll(console).empty());
  clock.Sleep(100);
  EXPECT_EQ(PollAll(console).size(), 1u);
  EXPECT_TRUE(console.ScriptDone());
}

TEST(SimConsole, NoMouseReportsReachAConsoleWithoutAMouse) {
  VirtualClock clock;
  SimConsole console(clock, 80, 25, false);
  console.Click(3, 3).Type("k");
  auto got = PollAll(console);
  // The click is dropped without holding back the key queued after it.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, ConsoleInput::Kind::Key);
}

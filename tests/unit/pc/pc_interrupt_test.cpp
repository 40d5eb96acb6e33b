#include <gtest/gtest.h>

#include "platform/pc/pc.h"
#include "support/test_machine.h"

TEST(PcInterrupt, TimeOfDayComesFromTheClock) {
  TestMachineOptions options;
  options.startHundredths = ((13 * 60 + 45) * 60 + 30) * 100 + 25;
  TestMachine m(options);
  Registers r = CallInterrupt(m.pc, 0x21, 0x2C00);
  EXPECT_EQ(r.cx, 0x0D2D);  // 13:45
  EXPECT_EQ(r.dx, 0x1E19);  // 30.25
}

TEST(PcInterrupt, IoctlAndTheCdromExtensionsAnswerForTheDriveMap) {
  TestMachineOptions options;
  options.extraDrives = {{'D', DriveKind::Cdrom}};
  TestMachine m(options);
  Registers fixed = CallInterrupt(m.pc, 0x21, 0x4408, 3);  // C: is not removable
  EXPECT_FALSE(fixed.carry);
  EXPECT_EQ(fixed.al(), 1);
  Registers unmapped = CallInterrupt(m.pc, 0x21, 0x4408, 10);
  EXPECT_TRUE(unmapped.carry);
  EXPECT_EQ(unmapped.ax, 15);
  Registers cd = CallInterrupt(m.pc, 0x2F, 0x150B, 0, 3);
  EXPECT_EQ(cd.bx, 0xADAD);
  EXPECT_NE(cd.ax, 0);
  Registers other = CallInterrupt(m.pc, 0x21, 0x4400, 0x1234);  // a function not offered
  EXPECT_EQ(other.ax, 0x4400);
  EXPECT_FALSE(other.carry);
}

// Screen writers hide the pointer, draw and show it again; a frame presented at the hide would
// go out with the pointer missing. So the hide never presents, however long ago the last frame
// was, and the show that ends it presents once a frame is due.
TEST(PcInterrupt, AHideNeverPresentsAFrameTheShowAfterItDoes) {
  TestMachine m;
  CallInterrupt(m.pc, 0x33, 0x0000);  // reset
  CallInterrupt(m.pc, 0x33, 0x0001);  // show
  m.clock.Advance(100);
  CallInterrupt(m.pc, 0x33, 0x0003);  // a position query presents the frame that is due
  ASSERT_GT(m.console.Frames(), 0);
  ASSERT_TRUE(m.console.LastPointer().visible);

  for (int waited : {34, 100, 5000}) {
    const int frames = m.console.Frames();
    m.clock.Advance(waited);
    CallInterrupt(m.pc, 0x33, 0x0002);  // hide
    EXPECT_EQ(m.console.Frames(), frames) << "a hide " << waited << " ms after the last frame";
    m.pc.video.Poke(0, 'x');  // drawing meanwhile
    m.clock.Advance(waited);
    CallInterrupt(m.pc, 0x33, 0x0002);  // a nested hide
    EXPECT_EQ(m.console.Frames(), frames) << "a nested hide " << waited << " ms on";
    CallInterrupt(m.pc, 0x33, 0x0001);
    CallInterrupt(m.pc, 0x33, 0x0001);
    EXPECT_GT(m.console.Frames(), frames) << "the shows after " << waited << " ms";
  }
}

// A call to the host presents what was drawn before it, so that it stands on the screen while
// the call waits; before the first frame, a screen that holds only blanks on black is nothing
// drawn yet (shown, it would flash before the program's first screen). Once a frame has been
// shown, a screen cleared to black is shown like any other.
TEST(PcInterrupt, AHostCallPresentsWhatWasDrawnButNoClearedScreenBeforeTheFirstFrame) {
  struct Case {
    const char* name;
    std::uint8_t character, attribute;
    bool presented;
  };
  const Case cases[] = {
      {"blanks on black", ' ', 0x00, false},
      {"grey blanks on black", ' ', 0x07, false},
      {"blanks on blue", ' ', 0x17, true},
      {"a letter on black", 'A', 0x07, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine m;
    int presents = 0;
    m.console.ObservePresents([&](const VideoMemory&) { ++presents; });
    for (int row = 0; row < m.pc.video.rows; ++row) {
      for (int column = 0; column < VideoMemory::Columns; ++column) {
        m.pc.video.Poke(VideoMemory::CellOffset(column, row), ' ');
        m.pc.video.Poke(VideoMemory::CellOffset(column, row) + 1, 0x00);
      }
    }
    m.pc.video.Poke(VideoMemory::CellOffset(40, 12), c.character);
    m.pc.video.Poke(VideoMemory::CellOffset(40, 12) + 1, c.attribute);
    m.pc.dos.ChDir("C:\\");
    EXPECT_EQ(presents, c.presented ? 1 : 0);
    if (!c.presented) continue;
    m.pc.video.Poke(VideoMemory::CellOffset(40, 12), ' ');
    m.pc.video.Poke(VideoMemory::CellOffset(40, 12) + 1, 0x00);
    m.pc.dos.ChDir("C:\\");
    EXPECT_EQ(presents, 2);
  }
}

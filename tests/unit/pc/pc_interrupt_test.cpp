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

/*
 * The tests load registers, raise an interrupt on the simulated machine and check the registers
 * and carry that come back.
 */
#include <gtest/gtest.h>

#include "support/registers_call.h"
#include "support/test_machine.h"

TEST(PcInterrupt, TimeOfDayComesFromTheClock) {
  TestMachineOptions options;
  options.startHundredths = ((13 * 60 + 45) * 60 + 30) * 100 + 25;
  TestMachine m(options);
  Registers r = Call(m.pc, 0x21, 0x2C00);
  EXPECT_EQ(r.cx, 0x0D2D);  // 13:45
  EXPECT_EQ(r.dx, 0x1E19);  // 30.25
}

TEST(PcInterrupt, IoctlAndTheCdromExtensionsAnswerForTheDriveMap) {
  TestMachineOptions options;
  options.extraDrives = {{'D', DriveKind::Cdrom}};
  TestMachine m(options);
  Registers fixed = Call(m.pc, 0x21, 0x4408, 3);  // C: is not removable
  EXPECT_FALSE(fixed.carry);
  EXPECT_EQ(fixed.al(), 1);
  Registers unmapped = Call(m.pc, 0x21, 0x4408, 10);
  EXPECT_TRUE(unmapped.carry);
  EXPECT_EQ(unmapped.ax, 15);
  // This call counts drives from 0 in CX, so 3 is D:, while function 0x4408 above counts from 1 in
  // BX, where 3 is C: and 10 is J:.
  Registers cd = Call(m.pc, 0x2F, 0x150B, 0, 3);
  EXPECT_EQ(cd.bx, 0xADAD);
  EXPECT_NE(cd.ax, 0);
  Registers other = Call(m.pc, 0x21, 0x4400, 0x1234);  // a function not offered
  EXPECT_EQ(other.ax, 0x4400);
  EXPECT_FALSE(other.carry);
}

#include <gtest/gtest.h>

#include "platform/pc/pc.h"
#include "support/machine_options.h"
#include "support/test_machine.h"

TEST(VideoBios, CursorShapeAndPosition) {
  TestMachine m;
  CallInterrupt(m.pc, 0x10, 0x0100, 0, 0x2000);  // start 32, end 0: hidden
  EXPECT_EQ(m.pc.video.cursorStart, 0x20);
  EXPECT_EQ(m.pc.video.cursorEnd, 0);
  CallInterrupt(m.pc, 0x10, 0x0100, 0, 0x060D);
  CallInterrupt(m.pc, 0x10, 0x0200, 0, 0, 0x1804);       // row 24, column 4
  CallInterrupt(m.pc, 0x10, 0x0200, 0x0100, 0, 0x0101);  // page 1 does not exist
  Registers r = CallInterrupt(m.pc, 0x10, 0x0300);
  EXPECT_EQ(r.dx, 0x1804);
  EXPECT_EQ(r.cx, 0x060D);
  EXPECT_EQ(m.cx.crt.WhereX(), 5);
  EXPECT_EQ(m.cx.crt.WhereY(), 25);
}

TEST(VideoBios, BorderAndBlink) {
  TestMachine m;
  CallInterrupt(m.pc, 0x10, 0x0B00, 0x0004);
  EXPECT_EQ(m.pc.video.border, 4);
  CallInterrupt(m.pc, 0x10, 0x0B00, 0x0102);  // BH other than 0 is another function
  EXPECT_EQ(m.pc.video.border, 4);
  CallInterrupt(m.pc, 0x10, 0x1003, 0);
  EXPECT_TRUE(m.pc.video.brightBackgrounds);
  CallInterrupt(m.pc, 0x10, 0x1003, 1);
  EXPECT_FALSE(m.pc.video.brightBackgrounds);
}

// The adapter reads as a VGA to the display-combination query and as an EGA with 256K to the
// older one, with the colour or monochrome display of the mode.
TEST(VideoBios, AdapterIdentification) {
  for (bool mono : {false, true}) {
    TestMachine m(mono ? Monochrome() : TestMachineOptions{});
    EXPECT_EQ(m.pc.BiosVideoMode(), mono ? 7 : 3);
    Registers vga = CallInterrupt(m.pc, 0x10, 0x1A00);
    EXPECT_EQ(vga.al(), 0x1A);
    EXPECT_EQ(vga.bl(), mono ? 7 : 8);
    Registers ega = CallInterrupt(m.pc, 0x10, 0x1200, 0x0010);
    EXPECT_EQ(ega.bh(), mono ? 1 : 0);
    EXPECT_EQ(ega.bl(), 3);
  }
}

TEST(VideoBios, ModeSetClearsUnlessAskedNotTo) {
  TestMachine m;
  m.pc.video.Poke(0, 'x');
  m.pc.video.brightBackgrounds = true;
  CallInterrupt(m.pc, 0x10, 0x0083);  // bit 7: keep the screen
  EXPECT_EQ(m.Char(1, 1), 'x');
  EXPECT_FALSE(m.pc.video.brightBackgrounds);
  CallInterrupt(m.pc, 0x10, 0x0003);
  EXPECT_EQ(m.Char(1, 1), ' ');
  EXPECT_EQ(m.Attr(1, 1), 0x07);
  CallInterrupt(m.pc, 0x10, 0x0013);  // a graphics mode is not offered
  EXPECT_EQ(m.pc.BiosVideoMode(), 3);
}

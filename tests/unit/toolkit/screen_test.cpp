/*
 * Checks the routines that draw into text screen memory, paint shadows, save and restore areas,
 * and set blink and border. The main fixture starts a simulated machine and covers its screen with
 * dots, so a stray write shows up as a changed cell. Tests then call one routine and read back
 * characters, attributes, free memory or the mouse driver's counter. Two themes run through them:
 * which writers hide the mouse pointer around their work, and how saves and restores pair up on a
 * stack even when memory runs short. Start-up tests build the machine themselves, because they set
 * it up before InitScreen runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "support/started_machine.h"
#include "support/test_machine.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"

namespace {

// A started toolkit on a screen of dots.
struct ScreenTest : ::testing::Test {
  explicit ScreenTest(TestMachineOptions options = {})
      : started(options, StartedMachine::AsStarted{}) {
    Fill(1, 1, 80, VideoMemory::MaxRows, '.', 0x07);
  }

  void PointerTo(int column, int row) {
    // SetMousePos takes the row first and counts both from 0, while the tests count from 1. Going
    // through EventBlock keeps this call out of ScreenBlock, which HidesPointer inspects.
    SetMousePos(m.cx, row - 1, column - 1, m.cx.mouse.EventBlock);
  }
  // Whether the write hid the pointer through the screen block: its last driver call there was
  // the show that ends the hide, and the driver's counter is back where it was.
  template <class Write>
  bool HidesPointer(Write write) {
    const int before = m.pc.mouse.ShowCounter();
    // Any value but 1 would do: it wipes the 1 left by an earlier show, so a write that never
    // touches the pointer is not counted as hiding it.
    m.cx.mouse.ScreenBlock.MouseAX = 0xFFFF;
    write();
    EXPECT_EQ(m.pc.mouse.ShowCounter(), before);
    return m.cx.mouse.ScreenBlock.MouseAX == 1;
  }
  // Both corners are inclusive. The last column must not lie more than one left of the first, or
  // the length turns negative and the cast makes it huge. Each row is one WriteAt call, so the
  // tests lean on WriteAt for their background too.
  void Fill(int firstColumn, int firstRow, int lastColumn, int lastRow, char c,
            std::uint8_t attribute) {
    for (int row = firstRow; row <= lastRow; ++row)
      WriteAt(m.cx, firstColumn, row,
              std::string(static_cast<std::size_t>(lastColumn - firstColumn + 1), c), attribute);
  }

  StartedMachine started;
  // Refers into started, so it must stay declared after it: members are initialised in order of
  // declaration.
  TestMachine& m = started.m;
};

TEST_F(ScreenTest, CellAddressRunsRowByRowFromTheTopLeft) {
  EXPECT_EQ(CellAddress(m.cx, 1, 1), 0u);
  EXPECT_EQ(CellAddress(m.cx, 2, 1), 2u);
  EXPECT_EQ(CellAddress(m.cx, 1, 2), 160u);
  // A row is 80 cells of 2 bytes, so 24 * 160 + 79 * 2 = 3998.
  EXPECT_EQ(CellAddress(m.cx, 80, 25), 3998u);
}

TEST_F(ScreenTest, InitScreenOnAColourVga) {
  const ScreenState& s = m.cx.screen;
  EXPECT_EQ(s.ScreenSegment, 0xB800);
  EXPECT_TRUE(s.ColourDisplay);
  EXPECT_EQ(s.ScreenRows, 25);
  EXPECT_FALSE(s.StartedTall);
  EXPECT_TRUE(s.EgaOrBetter);
  EXPECT_EQ(s.AdapterName, "VGA");
  EXPECT_EQ(s.ShadowAttribute, 8);
  EXPECT_EQ(m.cx.colours.CurrentColourScheme, 3);
  EXPECT_TRUE(m.pc.video.brightBackgrounds);
  EXPECT_TRUE(s.SaveStackEmpty);
  EXPECT_FALSE(s.SaveFailed);
}

TEST(ScreenStart, MonochromeModeSevenUsesSegmentB000AndSchemeZero) {
  TestMachineOptions options;
  options.monochrome = true;
  TestMachine m(options);
  InitScreen(m.cx);
  EXPECT_EQ(m.cx.screen.ScreenSegment, 0xB000);
  EXPECT_FALSE(m.cx.screen.ColourDisplay);
  EXPECT_EQ(m.cx.colours.CurrentColourScheme, 0);
}

TEST(ScreenStart, ATallConsoleAndTheCursorPositionAreRemembered) {
  TestMachineOptions options;
  options.rows = 50;
  TestMachine m(options);
  // The cursor has to move before InitScreen, which records the position it finds.
  m.cx.crt.GotoXY(7, 9);
  InitScreen(m.cx);
  EXPECT_EQ(m.cx.screen.ScreenRows, 50);
  EXPECT_TRUE(m.cx.screen.StartedTall);
  EXPECT_EQ(m.cx.screen.StartCursorColumn, 7);
  EXPECT_EQ(m.cx.screen.StartCursorRow, 9);
}

TEST_F(ScreenTest, WriteAtStoresCharactersWithTheAttributeAndRunsOnToTheNextRow) {
  WriteAt(m.cx, 79, 3, "abcd", 0x1E);
  EXPECT_EQ(m.Text(79, 3, 2), "ab");
  EXPECT_EQ(m.Text(1, 4, 2), "cd");
  EXPECT_EQ(m.Attr(80, 3), 0x1E);
  EXPECT_EQ(m.Attr(2, 4), 0x1E);
  EXPECT_EQ(m.Char(3, 4), '.');
  // Past the end of screen memory the characters vanish.
  WriteAt(m.cx, 80, VideoMemory::MaxRows, "xyz", 0x70);
  EXPECT_EQ(m.Char(80, VideoMemory::MaxRows), 'x');
  // At most 255 characters are written.
  WriteAt(m.cx, 1, 10, std::string(300, 'q'), 7);
  // 255 = 3 * 80 + 15: rows 10 to 12 are filled and the last character lands in column 15 of row
  // 13.
  EXPECT_EQ(m.Char(15, 13), 'q');  // cell 255
  EXPECT_EQ(m.Char(16, 13), '.');
}

TEST_F(ScreenTest, WriteTextUsesTheTextAttributeAndHidesThePointerWhenItIsInTheWay) {
  m.cx.crt.TextAttribute = 0x4F;
  struct Case {
    int column, row;
    bool hides;
  };
  // The text covers columns 10 to 12, yet a pointer in column 9 is also in the way, so the hiding
  // range begins one column to the left of the text.
  for (Case c : {Case{9, 5, true}, Case{10, 5, true}, Case{12, 5, true}, Case{13, 5, false},
                 Case{9, 6, false}, Case{8, 5, false}}) {
    PointerTo(c.column, c.row);
    EXPECT_EQ(HidesPointer([&] { WriteText(m.cx, 10, 5, "abc"); }), c.hides)
        << c.column << "," << c.row;
  }
  EXPECT_EQ(m.Text(10, 5, 3), "abc");
  EXPECT_EQ(m.Attr(12, 5), 0x4F);
}

TEST_F(ScreenTest, WriteCentredStartsAtColumn40LessHalfTheLength) {
  // The half is rounded down: 40 - 10 / 2 and 40 - 11 / 2 both give 35, so the odd character
  // extends the text on the right.
  WriteCentred(m.cx, 3, "0123456789");
  WriteCentred(m.cx, 4, "0123456789A");
  EXPECT_EQ(m.Char(34, 3), '.');
  EXPECT_EQ(m.Text(35, 3, 10), "0123456789");
  EXPECT_EQ(m.Text(35, 4, 11), "0123456789A");
  EXPECT_EQ(m.Char(34, 4), '.');
}

TEST_F(ScreenTest, PutCellWritesOneCellAndHidesOnlyForThatCell) {
  struct Case {
    int column, row;
    bool hides;
  };
  for (Case c : {Case{10, 5, true}, Case{9, 5, false}, Case{11, 5, false}, Case{10, 4, false}}) {
    PointerTo(c.column, c.row);
    // PutCell counts columns from 1 but rows from 0, so row 4 here is the row 5 of PointerTo and
    // m.Char.
    EXPECT_EQ(HidesPointer([&] { PutCell(m.cx, 10, 4, '*', 0x2A); }), c.hides)
        << c.column << "," << c.row;
  }
  EXPECT_EQ(m.Char(10, 5), '*');
  EXPECT_EQ(m.Attr(10, 5), 0x2A);
  EXPECT_EQ(m.Char(11, 5), '.');
}

TEST_F(ScreenTest, ShadowRunPaintsAttributesUpToColumn80OnTheRowBelow) {
  Fill(1, 1, 80, 25, 'x', 0x1F);
  // The shadow lies two columns right and one row down, so it starts at column 72 of row 4. Twenty
  // cells would reach column 91; it is cut at 80 instead of wrapping into row 5. The string
  // supplies just the length, since the characters on screen stay.
  ShadowRun(m.cx, 70, 3, std::string(20, '-'));
  EXPECT_EQ(m.Attr(71, 4), 0x1F);
  for (int column = 72; column <= 80; ++column) {
    EXPECT_EQ(m.Attr(column, 4), 8) << column;
    EXPECT_EQ(m.Char(column, 4), 'x') << column;
  }
  EXPECT_EQ(m.Attr(1, 5), 0x1F);
  EXPECT_EQ(m.Attr(70, 3), 0x1F);
}

TEST_F(ScreenTest, ShadowRunBelowTheLastRowWritesNothing) {
  ShadowRun(m.cx, 1, 25, "abc");
  // Row 26 is below the 25 rows on show but still within screen memory, so a shadow written there
  // by mistake would be seen here.
  EXPECT_EQ(m.Attr(3, 26), 0x07);
  ShadowRun(m.cx, 1, 24, "abc");
  EXPECT_EQ(m.Attr(3, 25), 8);
}

TEST_F(ScreenTest, NestedSavesComeBackInnerFirstAndLeaveTheStackEmpty) {
  std::size_t freeBefore = m.pc.memory.LargestFreeBlock();
  SaveArea(m.cx, 5, 3, 30, 10);
  EXPECT_FALSE(m.cx.screen.SaveStackEmpty);
  // Columns 5 to 30 and rows 3 to 10 make 26 * 8 cells of 2 bytes, 416 bytes on top of the header.
  EXPECT_EQ(m.pc.memory.LargestFreeBlock(), freeBefore - (SavedAreaHeaderBytes + 26 * 8 * 2));
  Fill(5, 3, 30, 10, 'o', 0x1F);
  SaveArea(m.cx, 10, 5, 20, 7);
  Fill(10, 5, 20, 7, 'i', 0x4E);

  RestoreArea(m.cx);
  EXPECT_EQ(m.Text(5, 5, 26), std::string(26, 'o'));
  EXPECT_EQ(m.Attr(20, 7), 0x1F);
  EXPECT_FALSE(m.cx.screen.SaveStackEmpty);
  RestoreArea(m.cx);
  EXPECT_EQ(m.Row(5), std::string(80, '.'));
  EXPECT_EQ(m.Attr(30, 10), 0x07);
  EXPECT_TRUE(m.cx.screen.SaveStackEmpty);
  EXPECT_EQ(m.pc.memory.LargestFreeBlock(), freeBefore);
  // An empty stack: nothing happens.
  Fill(1, 1, 80, 1, '#', 0x07);
  RestoreArea(m.cx);
  EXPECT_EQ(m.Row(1), std::string(80, '#'));
}

TEST_F(ScreenTest, SaveAndRestoreHideThePointerWhereverItIs) {
  PointerTo(70, 20);
  EXPECT_TRUE(HidesPointer([&] { SaveArea(m.cx, 1, 1, 10, 2); }));
  EXPECT_TRUE(HidesPointer([&] { RestoreArea(m.cx); }));
  // WriteAt and ShadowRun leave the pointer alone even when they write on its cell: the shadow of
  // column 68, row 19 begins at column 70, row 20. Code that calls them directly has to deal with
  // the pointer itself.
  EXPECT_FALSE(HidesPointer([&] { WriteAt(m.cx, 70, 20, "x", 7); }));
  EXPECT_FALSE(HidesPointer([&] { ShadowRun(m.cx, 68, 19, "xx"); }));
}

// A program that hid the pointer finds it hidden after every writer, its counter where it was: a
// show without its hide would bring the pointer back in the middle of drawing.
TEST_F(ScreenTest, AHiddenPointerStaysHiddenThroughEveryWriter) {
  PointerTo(10, 5);
  SaveArea(m.cx, 1, 1, 20, 10);  // so that the first restore below has an area to restore
  HideMouse(m.cx, m.cx.mouse.EventBlock);
  ASSERT_EQ(m.pc.mouse.ShowCounter(), -1);
  // Order matters, as each restore needs a save before it. The first one takes back an area saved
  // while the pointer was still visible, the second an area saved while it was hidden. The text
  // writers all cover the pointer's cell; 70 centred characters run from column 5 to 74.
  const std::pair<const char*, std::function<void()>> writers[] = {
      {"RestoreArea", [&] { RestoreArea(m.cx); }},
      {"SaveArea", [&] { SaveArea(m.cx, 1, 1, 20, 10); }},
      {"RestoreArea", [&] { RestoreArea(m.cx); }},
      {"WriteText", [&] { WriteText(m.cx, 10, 5, "abc"); }},
      {"WriteCentred", [&] { WriteCentred(m.cx, 5, std::string(70, 'x')); }},
      {"PutCell", [&] { PutCell(m.cx, 10, 4, '*', 0x2A); }},
  };
  for (const auto& [name, write] : writers) {
    // The result is ignored; the call is made for its check that the show counter has not moved.
    HidesPointer(write);
    EXPECT_FALSE(m.pc.mouse.Visible()) << name;
    EXPECT_FALSE(m.console.LastPointer().visible) << name;
  }
}

TEST_F(ScreenTest, WritersNeitherTakeQueuedMouseInputNorWaitForIt) {
  PointerTo(10, 5);
  std::uint64_t before = m.clock.MonotonicMs();
  for (int i = 0; i < 20; ++i) {
    WriteText(m.cx, 10, 5, "abc");
    PutCell(m.cx, 10, 4, '*', 7);
  }
  EXPECT_EQ(m.clock.MonotonicMs(), before);
  // A click that arrives meanwhile is left for the event wait.
  m.console.Click(30, 8);
  WriteText(m.cx, 1, 1, "abc");
  EXPECT_EQ(MouseButtons(m.cx, m.cx.mouse.EventBlock), LeftButton);
}

// A memory budget with room for one area of 10 x 2 cells and its reserve, but not for two.
TestMachineOptions SmallMemory() {
  TestMachineOptions options;
  // The 40 bytes are 10 * 2 cells of 2 bytes. After that save the reserve and 20 bytes remain, too
  // little for a second one, because a save must leave the reserve free.
  options.memoryBytes = SaveAreaReserveBytes + SavedAreaHeaderBytes + 40 + 20;
  return options;
}

struct ScreenSmallMemoryTest : ScreenTest {
  ScreenSmallMemoryTest() : ScreenTest(SmallMemory()) {}
};

TEST_F(ScreenSmallMemoryTest, ARefusedSaveLeavesStackAndScreenAlone) {
  SaveArea(m.cx, 1, 1, 80, 25);
  EXPECT_TRUE(m.cx.screen.SaveFailed);
  EXPECT_TRUE(m.cx.screen.SaveStackEmpty);
  EXPECT_EQ(m.pc.memory.LargestFreeBlock(), SmallMemory().memoryBytes);
  // Its paired restore does nothing; a later save that fits succeeds.
  RestoreArea(m.cx);
  SaveArea(m.cx, 1, 1, 10, 2);
  EXPECT_FALSE(m.cx.screen.SaveFailed);
  EXPECT_FALSE(m.cx.screen.SaveStackEmpty);
}

TEST_F(ScreenSmallMemoryTest, TheRestorePairedWithARefusedSaveLeavesTheAreaBelowOnTheStack) {
  SaveArea(m.cx, 1, 1, 10, 2);  // fits
  Fill(1, 1, 10, 2, 'o', 0x07);
  SaveArea(m.cx, 3, 1, 12, 2);  // refused
  EXPECT_TRUE(m.cx.screen.SaveFailed);
  EXPECT_FALSE(m.cx.screen.SaveStackEmpty);
  Fill(3, 1, 12, 2, 'i', 0x07);

  RestoreArea(m.cx);  // pairs with the refused save
  // The refused save kept no copy, so its restore cannot bring back the o's under columns 3 to 10,
  // and the screen stays as drawn.
  EXPECT_EQ(m.Text(1, 1, 12), "ooiiiiiiiiii");
  EXPECT_FALSE(m.cx.screen.SaveStackEmpty);
  RestoreArea(m.cx);  // pairs with the first save
  // Columns 11 and 12 were outside the first area, so their i's survive.
  EXPECT_EQ(m.Text(1, 1, 12), "..........ii");
  EXPECT_TRUE(m.cx.screen.SaveStackEmpty);
}

TEST_F(ScreenTest, RefusedSavesAboveAnEntryWaitForTheirOwnRestores) {
  // outer saved, middle refused, inner saved: the inner restore must not use up the refusal.
  SaveArea(m.cx, 1, 1, 4, 1);
  Fill(1, 1, 4, 1, 'o', 0x07);
  std::size_t free = m.pc.memory.LargestFreeBlock();
  // Exactly the reserve is left, so even a tiny area is refused. The same amount is credited back
  // before the inner save, which must succeed.
  m.pc.memory.Debit(free - SaveAreaReserveBytes);  // no room for any save now
  SaveArea(m.cx, 1, 1, 4, 1);
  EXPECT_TRUE(m.cx.screen.SaveFailed);
  m.pc.memory.Credit(free - SaveAreaReserveBytes);
  SaveArea(m.cx, 2, 1, 3, 1);
  Fill(2, 1, 3, 1, 'i', 0x07);

  RestoreArea(m.cx);  // inner
  // Had this restore been taken for the refused one, columns 2 and 3 would still show i.
  EXPECT_EQ(m.Text(1, 1, 4), "oooo");
  RestoreArea(m.cx);  // the refused middle: nothing
  EXPECT_EQ(m.Text(1, 1, 4), "oooo");
  RestoreArea(m.cx);  // outer
  EXPECT_EQ(m.Text(1, 1, 4), "....");
  EXPECT_TRUE(m.cx.screen.SaveStackEmpty);
}

TEST_F(ScreenTest, SetBlinkAndSetBorderReachTheVideoHardware) {
  // The machine starts with bright backgrounds on, so switching them off first makes both calls
  // show an effect.
  SetBlink(m.cx, false);
  EXPECT_FALSE(m.pc.video.brightBackgrounds);
  SetBlink(m.cx, true);
  EXPECT_TRUE(m.pc.video.brightBackgrounds);
  SetBorder(m.cx, 9);
  EXPECT_EQ(m.pc.video.border, 9);
}

TEST(ScreenWithoutMouse, WritersWorkWithoutADriver) {
  TestMachineOptions options;
  options.mouse = false;
  StartedMachine s(options);
  TestMachine& m = s.m;
  m.cx.crt.TextAttribute = 0x17;
  WriteText(m.cx, 1, 1, "ab");
  PutCell(m.cx, 1, 1, 'c', 0x17);
  SaveArea(m.cx, 1, 1, 2, 2);
  WriteAt(m.cx, 1, 1, "zz", 0x17);
  RestoreArea(m.cx);
  EXPECT_EQ(m.Text(1, 1, 2), "ab");
  // PutCell's row 1 is the second row, inside the saved area, so the restore must bring back this
  // cell along with the text above it.
  EXPECT_EQ(m.Char(1, 2), 'c');
}

}  // namespace

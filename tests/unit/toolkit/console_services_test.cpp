/*
 * Drives the text console services in m.cx.crt and checks what they leave in the simulated
 * machine: video memory, cursor, clock, and the console's counts of bells, frames and tones. Every
 * case builds its own TestMachine, so no window, colour or clock time carries over. SetWindow,
 * GotoXY, WhereX, WhereY and the Text, Attr and Char readers count from 1, while the video cursor
 * and the WindowLast values count from 0.
 */
#include <gtest/gtest.h>

#include "support/machine_options.h"
#include "support/test_machine.h"

TEST(ConsoleServices, RowsAreTheTallestModeTheConsoleHas) {
  struct Case {
    int consoleRows, rows;
  };
  // A height between two modes falls to the lower one, so 49 console rows give 43; below 25 the
  // machine still has 25 rows, as the 20 case shows.
  for (Case c : {Case{20, 25}, Case{25, 25}, Case{42, 25}, Case{43, 43}, Case{49, 43}, Case{50, 50},
                 Case{70, 50}}) {
    TestMachine m(Rows(c.consoleRows));
    EXPECT_EQ(m.pc.video.rows, c.rows) << c.consoleRows;
    EXPECT_EQ(m.cx.crt.WindowLastRow(), c.rows - 1) << c.consoleRows;
    EXPECT_EQ(m.cx.crt.WindowLastColumn(), 79);
  }
}

TEST(ConsoleServices, ClearScreenFillsOnlyTheWindow) {
  TestMachine m;
  // Fills attribute bytes as well as characters, so a cell outside the window would show a stray
  // write of either.
  m.pc.video.bytes.fill('x');
  m.cx.crt.SetWindow(10, 5, 20, 8);
  m.cx.crt.TextAttribute = 0x1E;
  m.cx.crt.ClearScreen();
  // Columns 9 to 21: one untouched cell on each side of the window's 11 blanks.
  EXPECT_EQ(m.Text(9, 5, 13), "x           x");
  EXPECT_EQ(m.Attr(10, 5), 0x1E);
  EXPECT_EQ(m.Attr(20, 8), 0x1E);
  EXPECT_EQ(m.Char(10, 9), 'x');
  EXPECT_EQ(m.Char(10, 4), 'x');
  EXPECT_EQ(m.cx.crt.WhereX(), 1);
  EXPECT_EQ(m.cx.crt.WhereY(), 1);
  EXPECT_EQ(m.pc.video.cursorColumn, 9);
  EXPECT_EQ(m.pc.video.cursorRow, 4);
  EXPECT_EQ(m.cx.crt.WindowLastColumn(), 19);
  EXPECT_EQ(m.cx.crt.WindowLastRow(), 7);
}

TEST(ConsoleServices, CursorPositionIsRelativeToTheWindow) {
  TestMachine m;
  m.cx.crt.SetWindow(10, 5, 20, 8);
  m.cx.crt.GotoXY(3, 2);
  // Window column 3 from left edge 10 is screen column 12, which is 11 counted from 0.
  EXPECT_EQ(m.pc.video.cursorColumn, 11);
  EXPECT_EQ(m.pc.video.cursorRow, 5);
  m.cx.crt.GotoXY(12, 1);  // outside the window: ignored
  m.cx.crt.GotoXY(0, 1);
  EXPECT_EQ(m.cx.crt.WhereX(), 3);
  EXPECT_EQ(m.cx.crt.WhereY(), 2);
  m.cx.crt.SetWindow(30, 1, 20, 5);  // not a window: ignored
  EXPECT_EQ(m.cx.crt.WindowLastColumn(), 19);
}

TEST(ConsoleServices, TeletypeHandlesControlsAndWrapsAtTheWindowEdge) {
  TestMachine m;
  m.pc.video.bytes.fill('.');
  m.cx.crt.SetWindow(1, 1, 10, 25);
  m.cx.crt.TextAttribute = 0x4F;
  m.cx.crt.ClearScreen();
  // CR returns to column 1, so X replaces a; LF then drops to row 2 at column 2, where Y is
  // written, and after BS Z overwrites it.
  m.cx.crt.Write("abc\rX\nY\bZ\a");
  EXPECT_EQ(m.Text(1, 1, 3), "Xbc");
  EXPECT_EQ(m.Text(1, 2, 3), " Z ");  // LF keeps the column; BS moves back without erasing
  EXPECT_EQ(m.Attr(2, 2), 0x4F);
  EXPECT_EQ(m.console.Bells(), 1);
  m.cx.crt.GotoXY(1, 3);
  m.cx.crt.WriteLine("0123456789ab");
  EXPECT_EQ(m.Text(1, 3, 11), "0123456789.");  // the window ends at column 10
  EXPECT_EQ(m.Text(1, 4, 3), "ab ");
  EXPECT_EQ(m.cx.crt.WhereX(), 1);
  EXPECT_EQ(m.cx.crt.WhereY(), 5);
}

TEST(ConsoleServices, WritingPastTheBottomScrollsTheWindowUp) {
  TestMachine m;
  m.pc.video.bytes.fill('.');
  m.cx.crt.SetWindow(5, 2, 9, 4);
  m.cx.crt.TextAttribute = 0x17;
  m.cx.crt.ClearScreen();
  m.cx.crt.WriteLine("one");
  m.cx.crt.WriteLine("two");
  // The window has three rows, so this third line end scrolls "one" out and leaves the bottom row
  // free for "four". Write adds no line end, so nothing scrolls again.
  m.cx.crt.WriteLine("six");
  m.cx.crt.Write("four");
  EXPECT_EQ(m.Text(4, 2, 7), ".two  .");
  EXPECT_EQ(m.Text(4, 3, 7), ".six  .");
  EXPECT_EQ(m.Text(4, 4, 7), ".four .");
  EXPECT_EQ(m.Attr(9, 4), 0x17);  // the new bottom row is blank in the text attribute
  EXPECT_EQ(m.Row(1).substr(0, 10), "..........");
  EXPECT_EQ(m.Row(5).substr(0, 10), "..........");
  EXPECT_EQ(m.cx.crt.WhereY(), 3);
}

TEST(ConsoleServices, SetTextModeFitsTheConsoleAndResetsTheScreen) {
  struct Case {
    int consoleRows;
    bool font8x8;
    int rows;
  };
  // Without the 8x8 font even a 50-row console gets 25 rows.
  for (Case c : {Case{50, true, 50}, Case{45, true, 43}, Case{30, true, 25}, Case{50, false, 25}}) {
    TestMachine m(Rows(c.consoleRows));
    // A small window, bright backgrounds and a stray character give the reset something to undo.
    m.cx.crt.SetWindow(2, 2, 10, 10);
    m.pc.video.brightBackgrounds = true;
    m.pc.video.Poke(0, 'x');
    m.cx.crt.SetTextMode(c.font8x8);
    EXPECT_EQ(m.pc.video.rows, c.rows);
    EXPECT_EQ(m.cx.crt.WindowLastRow(), c.rows - 1);
    EXPECT_EQ(m.cx.crt.WindowLastColumn(), 79);
    EXPECT_FALSE(m.pc.video.brightBackgrounds);
    EXPECT_EQ(m.Char(1, 1), ' ');
  }
}

TEST(ConsoleServices, DelayPresentsThenSleepsOnTheClock) {
  TestMachine m;
  int frames = m.console.Frames();
  m.cx.crt.Delay(250);
  EXPECT_EQ(m.console.Frames(), frames + 1);
  EXPECT_EQ(m.clock.MonotonicMs(), 250u);
  // No earlier tone is sounding, so this one starts without a wait.
  m.cx.crt.Tone(440, 100);
  ASSERT_EQ(m.console.Tones().size(), 1u);
  EXPECT_EQ(m.console.Tones()[0], (std::pair<unsigned, unsigned>{440, 100}));
}

TEST(ConsoleServices, ATonePlaysWhileTheProgramGoesOnAndTheNextWaitsForItsEnd) {
  TestMachine m;
  m.cx.crt.Tone(440, 100);
  EXPECT_EQ(m.clock.MonotonicMs(), 0u);
  int frames = m.console.Frames();
  m.cx.crt.Tone(880, 50);  // the screen is shown before the wait for the first tone's end
  EXPECT_EQ(m.clock.MonotonicMs(), 100u);
  EXPECT_EQ(m.console.Frames(), frames + 1);
  m.cx.crt.Tone(440, 10);
  // The second tone started at 100 and lasts 50, so the third starts at 150; its own 10 ms are not
  // waited for.
  EXPECT_EQ(m.clock.MonotonicMs(), 150u);
  ASSERT_EQ(m.console.Tones().size(), 3u);
  EXPECT_EQ(m.console.Tones()[1], (std::pair<unsigned, unsigned>{880, 50}));
}

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "platform/pc/pc.h"
#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

// Joins the kinds into one string, index 0 for A:, so that a mismatch prints the whole table
// instead of a single entry.
std::string Kinds(const DriveTable& table) {
  return std::string(table.DriveKinds.begin(), table.DriveKinds.end());
}
std::string Letters(const DriveTable& table) {
  return std::string(table.DriveLetters.begin(), table.DriveLetters.end());
}

// The given drives are added to what the machine has by itself: C: is in none of these lists and
// still reads as 'H'.
TestMachineOptions WithDrives(std::vector<TestMachineOptions::ExtraDrive> drives) {
  TestMachineOptions options;
  options.extraDrives = std::move(drives);
  return options;
}

}  // namespace

// The kinds, index by index from A: to the entry beyond Z:. An unmapped B: still reads as a floppy
// (its drive-map query fails with 15, not 1); other unmapped letters and index 26 stay "0".
TEST(DriveTable, ClassifiesEveryKindAgainstTheDriveMap) {
  // In the kinds string Removable reads as 'F', Fixed as 'H', Cdrom as 'C' and Network as 'R'.
  TestMachine m(WithDrives({{'A', DriveKind::Removable},
                            {'D', DriveKind::Cdrom},
                            {'E', DriveKind::Network},
                            {'G', DriveKind::Removable},
                            {'Z', DriveKind::Fixed}}));
  // Before the build the entries already hold the character '0', not a zero byte, so an unbuilt
  // table reads as one without drives.
  EXPECT_EQ(Kinds(m.cx.system.Drives), "000000000000000000000000000");
  BuildDriveTable(m.cx);
  //                                     ABCDEFGHIJKLMNOPQRSTUVWXYZ+
  EXPECT_EQ(Kinds(m.cx.system.Drives), "FFHCR0F000000000000000000H0");
  // B: has its letter here although it is not mapped: the letters follow the kinds, with '0'
  // exactly where the kind is '0'.
  EXPECT_EQ(Letters(m.cx.system.Drives), "ABCDE0G000000000000000000Z0");
}

// The floppy fallback belongs to B: alone. Here A: is the unmapped one and reads '0', while a
// mapped B: gets its real kind, 'H'.
TEST(DriveTable, MappedDrivesOfBAndACdromWithoutExtensions) {
  TestMachineOptions options = WithDrives({{'B', DriveKind::Fixed}, {'D', DriveKind::Cdrom}});
  options.cdromVersion = CdromVersion{0, 0};  // the extensions are not loaded
  TestMachine m(options);
  BuildDriveTable(m.cx);
  // D: refuses both IOCTL queries with error 1 like a redirected drive.
  EXPECT_EQ(Kinds(m.cx.system.Drives).substr(0, 5), "0HHR0");
  // The lookup agrees with the kind in the table: D: was recorded as 'R', so it does not count as
  // a CD-ROM even though the machine has one there.
  EXPECT_FALSE(IsCdromLetter(m.cx, 'D'));
}

TEST(DriveTable, CdromLetterLookup) {
  TestMachine m(WithDrives({{'D', DriveKind::Cdrom}}));
  BuildDriveTable(m.cx);
  EXPECT_TRUE(IsCdromLetter(m.cx, 'D'));
  // The match is case sensitive; callers must pass the capital letter.
  EXPECT_FALSE(IsCdromLetter(m.cx, 'd'));
  EXPECT_FALSE(IsCdromLetter(m.cx, 'C'));
  EXPECT_FALSE(IsCdromLetter(m.cx, 'E'));
  // '0' is what unused entries hold, so a plain search for the character would find one; it must
  // still give false.
  EXPECT_FALSE(IsCdromLetter(m.cx, '0'));
}

TEST(SystemServices, AltLetterFollowsTheScanCodes) {
  TestMachine m;
  // Each letter row is tested at both ends and just outside: 16 to 25 is Q to P, 30 to 38 is A to
  // L, 44 to 50 is Z to M. Codes between or beyond the rows give a zero character, not a letter.
  const std::pair<int, char> cases[] = {{16, 'Q'}, {25, 'P'}, {30, 'A'}, {38, 'L'}, {44, 'Z'},
                                        {45, 'X'}, {50, 'M'}, {0, 0},    {15, 0},   {26, 0},
                                        {29, 0},   {39, 0},   {43, 0},   {51, 0},   {255, 0}};
  for (auto [code, letter] : cases) {
    m.cx.events.InputEvent.HotKey = static_cast<std::uint8_t>(code);
    EXPECT_EQ(AltLetter(m.cx), letter) << code;
  }
}

TEST(SystemServices, BellAndBeepReachTheConsole) {
  TestMachine m;
  Bell(m.cx);
  EXPECT_EQ(m.console.Bells(), 1);
  std::uint64_t before = m.clock.MonotonicMs();
  Beep(m.cx);
  ASSERT_EQ(m.console.Tones().size(), 1u);
  EXPECT_EQ(m.console.Tones()[0], std::make_pair(6000u, 100u));
  // What the program draws after the tone is not held back by it.
  EXPECT_EQ(m.clock.MonotonicMs() - before, 0u);
  // A second one right after it is sounded once the first is over, the screen shown meanwhile.
  m.pc.video.Poke(VideoMemory::CellOffset(0, 0), 'B');
  m.clock.Advance(30);
  Beep(m.cx);
  ASSERT_EQ(m.console.Tones().size(), 2u);
  EXPECT_EQ(m.clock.MonotonicMs() - before, 100u);
  EXPECT_EQ(m.console.LastFrame().Char(0, 0), 'B');
  m.clock.Advance(150);
  Beep(m.cx);
  EXPECT_EQ(m.clock.MonotonicMs() - before, 250u);
}

TEST(SystemClock, TimeOfDayInHundredths) {
  TestMachineOptions options;
  // 13:45:30.25 as hundredths since midnight: 13 * 60 + 45 = 825 minutes, 49530 seconds, 4953025
  // hundredths.
  options.startHundredths = ((13 * 60 + 45) * 60 + 30) * 100 + 25;
  TestMachine m(options);
  EXPECT_EQ(TimeHundredths(m.cx), 4953025u);
  m.clock.SetTimeOfDay(8639999);
  EXPECT_EQ(TimeHundredths(m.cx), 8639999u);
  // 8639999 is the last hundredth of the day, and 10 ms is one hundredth, so the reading wraps to
  // 0 instead of reaching 8640000.
  m.clock.Advance(10);
  EXPECT_EQ(TimeHundredths(m.cx), 0u);
}

TEST(SystemClock, WaitEndsOnceTheCountIsExceeded) {
  TestMachine m;
  std::uint32_t start = TimeHundredths(m.cx);
  Wait(m.cx, 0);
  EXPECT_EQ(TimeHundredths(m.cx), start);
  Wait(m.cx, -5);  // already exceeded at the first look
  EXPECT_EQ(TimeHundredths(m.cx), start);
  // The elapsed count must pass the limit, not just reach it: 50 is not enough, so the wait ends
  // at 51.
  Wait(m.cx, 50);
  EXPECT_EQ(TimeHundredths(m.cx) - start, 51u);
}

TEST(SystemClock, WaitEndsAsSoonAsTheClockHasMovedOnByMoreThanTheCount) {
  // Wherever in its hundredth the clock stands at the start: 1 hundredth lasts 10 to 20 ms.
  for (int phase : {0, 3, 9}) {
    TestMachine m;
    m.clock.Advance(phase);
    std::uint64_t before = m.clock.MonotonicMs();
    std::uint32_t start = TimeHundredths(m.cx);
    Wait(m.cx, 1);
    EXPECT_EQ(m.clock.MonotonicMs() - before, static_cast<std::uint64_t>(20 - phase)) << phase;
    EXPECT_EQ(TimeHundredths(m.cx) - start, 2u) << phase;
    before = m.clock.MonotonicMs();
    Wait(m.cx, 10);
    EXPECT_EQ(m.clock.MonotonicMs() - before, 110u) << phase;
  }
}

TEST(SystemClock, WaitAcrossMidnightEndsAtMidnight) {
  TestMachineOptions options;
  options.startHundredths = 8640000 - 20;  // 23:59:59.80
  TestMachine m(options);
  // Only 20 hundredths are left in the day, so the wait ends when the reading wraps to 0, far
  // short of the 500 asked for.
  Wait(m.cx, 500);
  EXPECT_EQ(TimeHundredths(m.cx), 0u);
}

TEST(TextServices, ShortenPath) {
  struct Case {
    std::string path;
    int width;
    std::string expected;
  };
  // A shortened path has width + 1 characters. In the first case "C:\GAMES\" (9), "..." (3) and
  // "\FILE.TXT" (9) make 21 for a width of 20. The first directory is kept only while at least one
  // character of tail fits behind the dots: at width 13 that is 10 + 3 + 1 = 14, and at width 12
  // nothing is left for it.
  const Case cases[] = {
      {"C:\\GAMES\\STRATEGY\\OLD\\DISK1\\FILE.TXT", 20, "C:\\GAMES\\...\\FILE.TXT"},
      {"C:\\A\\B.TXT", 30, "C:\\A\\B.TXT"},                         // shorter than the width
      {"C:\\ABCDE\\FGHIJ\\K.TXT", 20, "C:\\ABCDE\\...HIJ\\K.TXT"},  // exactly the width: + 1
      {"C:\\", 1, "C:\\"},                                          // shorter than 4
      {"C:\\ABCDEF\\GHIJ.TXT", 13, "C:\\ABCDEF\\...T"},             // a tail of one
      // No room for a tail after the first directory: "..." and the end of the path.
      {"C:\\ABCDEF\\GHIJ.TXT", 12, "...F\\GHIJ.TXT"},
      {"C:\\VERYLONGDIRECTORYNAME\\FILE.TXT", 20, "...CTORYNAME\\FILE.TXT"},
      {"C:\\NOBACKSLASHATALL", 10, "...ASHATALL"},
      {"C:\\A", 2, "..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortenPath(c.path, c.width).str(), c.expected) << c.path << " " << c.width;
  }
}

// Every width against paths of every length, with and without backslashes: the result fits its
// capacity, and a shortened path is one character longer than the width (or cut at 79).
TEST(TextServices, ShortenPathStaysInsideItsTextsForEveryWidth) {
  for (int length = 0; length <= 79; ++length) {
    for (char filler : {'X', '\\'}) {
      std::string path(static_cast<std::size_t>(length), filler);
      if (length >= 3) path.replace(0, 3, "C:\\");
      // Ends the first directory at index 11, so longer paths have a head of 12 characters that
      // can be kept before the dots.
      if (length >= 12) path[11] = '\\';
      for (int width = -3; width <= 100; ++width) {
        ShortText<79> result = ShortenPath(path, width);
        ASSERT_LE(result.size(), 79u);
        // Widths below 2 with a path of 4 or more characters are checked for capacity only. The
        // cut at 79 matters for one pair, length 79 with width 79, where width + 1 would be 80.
        if (length < width || length < 4) {
          EXPECT_EQ(result.str(), path);
        } else if (width >= 2) {
          EXPECT_EQ(result.size(), std::min<std::size_t>(static_cast<std::size_t>(width) + 1, 79))
              << path << " " << width;
        }
      }
    }
  }
}

TEST(TextServices, IntToTextOfTheWholeRange) {
  EXPECT_EQ(IntToText(0).str(), "0");
  EXPECT_EQ(IntToText(-5).str(), "-5");
  EXPECT_EQ(IntToText(1234567).str(), "1234567");
  EXPECT_EQ(IntToText(INT32_MAX).str(), "2147483647");
  // INT32_MIN has no positive counterpart in 32 bits, so code that negates first and then prints
  // the digits would fail here.
  EXPECT_EQ(IntToText(INT32_MIN).str(), "-2147483648");
}

TEST(TextServices, UpperCaseAndReplicate) {
  // The characters next to the letter range, ` and {, and the byte 0x84 above ASCII must come
  // through unchanged: only a to z are converted.
  EXPECT_EQ(UpperCase("abz AZ 09 {`}\x84").str(), "ABZ AZ 09 {`}\x84");
  EXPECT_EQ(Replicate(3, '-').str(), "---");
  EXPECT_TRUE(Replicate(0, '-').empty());
  EXPECT_TRUE(Replicate(-4, '-').empty());
  // A count above the capacity is cut to 255, and a negative one gives an empty text.
  EXPECT_EQ(Replicate(300, '=').size(), 255u);
}

TEST(SystemServices, FileExistsFindsFilesAndDirectories) {
  TestMachine m;
  m.WriteFile("SUB/A.TXT", "x");
  EXPECT_TRUE(FileExists(m.cx, "C:\\SUB"));
  EXPECT_TRUE(FileExists(m.cx, "c:\\sub\\a.txt"));
  EXPECT_FALSE(FileExists(m.cx, "C:\\SUB\\B.TXT"));
  EXPECT_FALSE(FileExists(m.cx, "Q:\\SUB"));  // no such drive
}

// A name longer than 79 characters is not cut to an existing entry's name.
TEST(SystemServices, FileExistsOfAnOverlongNameIsFalse) {
  TestMachine m;
  const std::string directory(76, 'D');  // C:\ and 76 characters: exactly 79
  m.WriteFile(directory + "/A.TXT", "x");
  // Proves that the 79-character directory exists. The longer name below starts with exactly those
  // characters, so cutting it would find the directory and wrongly give true.
  ASSERT_TRUE(FileExists(m.cx, "C:\\" + directory));
  EXPECT_FALSE(FileExists(m.cx, "C:\\" + directory + "\\A.TXT"));
}

TEST(SystemServices, ProgramDirectoryOfAPath) {
  const std::string deep = "C:\\" + std::string(74, 'D') + "\\";  // 79 characters
  struct Case {
    std::string path, expected;
  };
  // The result runs up to and including the last backslash before the final character. A directory
  // that does not fit gives an empty text, not its parent: deep comes back whole at 3 + 74 + 1 =
  // 78 characters, but with "X\" added it would need 80.
  const Case cases[] = {
      {"C:\\VOR\\VORLINE.EXE", "C:\\VOR\\"},
      {"C:\\VORLINE.EXE", "C:\\"},
      {"C:\\VOR\\", "C:\\"},  // the last character is not searched
      {"VORLINE.EXE", ""},
      {"", ""},
      // Longer than 79: the directory is found in the whole path, never one above it.
      {deep + "vorline", deep},
      {deep + "X\\vorline", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramDirectoryOf(c.path).str(), c.expected) << c.path;
}

TEST(SystemServices, SetColoursGivesTheAttribute) {
  TestMachine m;
  SetColours(m.cx, 14, 9);
  EXPECT_EQ(m.cx.crt.TextAttribute, 158);
  SetColours(m.cx, 7, 0);
  EXPECT_EQ(m.cx.crt.TextAttribute, 7);
}

TEST(CursorShape, ToggleInsertFollowsOverwriteOnBothDisplays) {
  for (bool monochrome : {false, true}) {
    TestMachineOptions options;
    options.monochrome = monochrome;
    TestMachine m(options);
    StartToolkit(m.cx);
    // The first toggle turns Overwrite on, so the toolkit starts in insert mode; the second must
    // bring back the insert shape of the display in use.
    ToggleInsert(m.cx);
    EXPECT_TRUE(m.cx.system.Overwrite);
    EXPECT_EQ(m.pc.video.cursorStart, 0);
    EXPECT_EQ(m.pc.video.cursorEnd, monochrome ? 7 : 13);
    ToggleInsert(m.cx);
    EXPECT_FALSE(m.cx.system.Overwrite);
    EXPECT_EQ(m.pc.video.cursorStart, monochrome ? 12 : 6);
    EXPECT_EQ(m.pc.video.cursorEnd, monochrome ? 13 : 7);
  }
}

TEST(CursorShape, HideCursorUsesTheProgramsShape) {
  TestMachine vorline;
  HideCursor(vorline.cx);
  EXPECT_EQ(vorline.pc.video.cursorStart, 1);
  EXPECT_EQ(vorline.pc.video.cursorEnd, 0);
  TestMachineOptions options;
  // The start line of the hidden shape comes from the toolkit options and is 1 by default; the end
  // line is 0 in both cases, so the start lies past the end.
  options.toolkit.HiddenCursorStart = 20;
  TestMachine setup(options);
  HideCursor(setup.cx);
  EXPECT_EQ(setup.pc.video.cursorStart, 20);
  EXPECT_EQ(setup.pc.video.cursorEnd, 0);
  SetCursorShape(setup.cx, 3, 9);
  EXPECT_EQ(setup.pc.video.cursorStart, 3);
  EXPECT_EQ(setup.pc.video.cursorEnd, 9);
}

TEST(RowSwitch, SwitchRowsGoesTallAndBack) {
  TestMachineOptions options;
  options.rows = 50;
  TestMachine m(options);
  StartToolkit(m.cx);
  ASSERT_EQ(m.cx.screen.ScreenRows, 50);
  SwitchRows(m.cx);
  EXPECT_EQ(m.cx.screen.ScreenRows, 25);
  EXPECT_EQ(m.cx.system.ExtraRows, 0);
  // Set while the screen has 25 rows, to show that bright backgrounds hold after the switch back
  // to 50.
  SetBlink(m.cx, false);
  SwitchRows(m.cx);
  EXPECT_EQ(m.cx.screen.ScreenRows, 50);
  // ExtraRows is not the difference of the row counts: it is 10 at 50 rows and 0 at 25.
  EXPECT_EQ(m.cx.system.ExtraRows, 10);
  EXPECT_TRUE(m.pc.video.brightBackgrounds);
  EXPECT_TRUE(m.pc.mouse.Visible());  // InitMouse on the event block shows the pointer
}

TEST(ToolkitStart, BothOrdersStartTheToolkit) {
  for (StartOrder order : {StartOrder::MouseFirst, StartOrder::MouseLast}) {
    TestMachine m;
    StartToolkit(m.cx, order);
    EXPECT_TRUE(m.cx.mouse.MousePresent);
    EXPECT_FALSE(m.pc.mouse.Visible());  // hidden until the program has drawn its screen
    // Index 2 is C:. Its kind is filled in without a call to BuildDriveTable here, so StartToolkit
    // builds the drive table in either order.
    EXPECT_EQ(m.cx.system.Drives.DriveKinds[2], 'H');
    EXPECT_TRUE(m.pc.video.brightBackgrounds);
  }
}

namespace {

// A program that has changed everything ExitProgram puts back: rows, blink, colours, cursor.
struct ExitProgramFixture : ::testing::Test {
  static TestMachineOptions Options() {
    TestMachineOptions options;
    options.rows = 50;
    return options;
  }
  ExitProgramFixture() : m(Options()) {
    m.cx.crt.SetTextMode(false);  // started at 25 rows on a console that has 50
    m.cx.crt.GotoXY(7, 12);
    StartToolkit(m.cx);
    ShowMouse(m.cx, m.cx.mouse.EventBlock);
    SwitchRows(m.cx);
    SetColours(m.cx, 14, 1);
    ToggleInsert(m.cx);  // block cursor
    m.cx.crt.GotoXY(40, 30);
  }

  // Turns the throw into a return value. If ExitProgram returns normally, ADD_FAILURE records it
  // and a default ProgramExit goes back, because the fatal FAIL cannot be used in a function that
  // returns a value.
  ProgramExit Exit(bool clearScreen, std::string_view message) {
    try {
      ExitProgram(m.cx, clearScreen, message);
    } catch (const ProgramExit& exit) {
      return exit;
    }
    ADD_FAILURE() << "ExitProgram returned";
    return {};
  }

  void ExpectRestored() {
    EXPECT_EQ(m.cx.screen.ScreenRows, 25);
    EXPECT_EQ(m.pc.video.rows, 25);
    EXPECT_EQ(m.cx.system.ExtraRows, 0);
    EXPECT_FALSE(m.cx.system.Overwrite);
    EXPECT_EQ(m.pc.video.cursorStart, 6);
    EXPECT_EQ(m.pc.video.cursorEnd, 7);
    EXPECT_FALSE(m.pc.video.brightBackgrounds);
    EXPECT_EQ(m.cx.crt.TextAttribute, 7);
    EXPECT_FALSE(m.pc.mouse.Visible());
  }

  TestMachine m;
};

}  // namespace

TEST_F(ExitProgramFixture, RestoresTheScreenAndPutsTheCursorBack) {
  ProgramExit exit = Exit(false, "");
  EXPECT_EQ(exit.code, 0);
  EXPECT_EQ(exit.message, "");
  ExpectRestored();
  EXPECT_EQ(m.cx.crt.WhereX(), 7);
  EXPECT_EQ(m.cx.crt.WhereY(), 12);
}

TEST_F(ExitProgramFixture, ClearsTheScreenAndCarriesTheMessage) {
  ProgramExit exit = Exit(true, "Installed.");
  EXPECT_EQ(exit.code, 0);
  EXPECT_EQ(exit.message, "Installed.");
  ExpectRestored();
  EXPECT_EQ(m.Row(1), std::string(80, ' '));
  EXPECT_EQ(m.Attr(1, 1), 7);
  EXPECT_EQ(m.cx.crt.WhereX(), 1);
  EXPECT_EQ(m.cx.crt.WhereY(), 1);
}

TEST(ExitProgramTest, ATallStartStaysTall) {
  TestMachineOptions options;
  options.rows = 50;
  TestMachine m(options);
  StartToolkit(m.cx);
  EXPECT_THROW(ExitProgram(m.cx, false, ""), ProgramExit);
  // The exit goes back to the row count found at the start, not to a fixed 25.
  EXPECT_EQ(m.cx.screen.ScreenRows, 50);
}

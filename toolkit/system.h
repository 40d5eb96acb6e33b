// Small services shared by the toolkit and both programs: the drive table, sounds, the clock, text
// and path helpers, the text attribute, the cursor shape and insert mode, the row switch, the
// toolkit's start-up and the orderly exit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/clock.h"         // HundredthsPerDay, where TimeHundredths wraps
#include "platform/core/program_exit.h"  // ProgramExit, which ExitProgram throws
#include "platform/core/short_text.h"
#include "toolkit/state/system_state.h"

struct Context;

// The order in which the toolkit's low modules start: vorline starts the mouse first, setup the
// screen and the system services first.
enum class StartOrder : std::uint8_t { MouseFirst, MouseLast };

// The toolkit's start-up, before the program's own code: the mouse (InitMouse on the start-up
// block, then HideMouse), the screen (InitScreen) and this module (BuildDriveTable) in the order
// given.
void StartToolkit(Context& cx, StartOrder order = StartOrder::MouseFirst);

// Fills the drive table from the CD-ROM extensions' drive check and DOS's two IOCTL queries.
void BuildDriveTable(Context& cx);
// True when the letter's entry has kind C; letters not in the table (lower case ones included)
// give false.
bool IsCdromLetter(Context& cx, char letter);
// The letter of the HotKey of the last event (a keyboard scan code), or character 0.
char AltLetter(Context& cx);
// The console bell.
void Bell(Context& cx);
// A tone of 6000 Hz for 100 milliseconds.
void Beep(Context& cx);
// Time of day in hundredths of a second, 0..8 639 999; wraps to 0 at midnight.
std::uint32_t TimeHundredths(Context& cx);
// Waits the given hundredths of a second, or until midnight passes. Sleeps instead of spinning.
void Wait(Context& cx, std::int16_t hundredths);

// The text services need no state; the forms that take the context are the toolkit's operations,
// the others serve code that has no context at hand.
//
// A path of width characters or more, cut to its first directory, "..." and its tail: width + 1
// characters. A path whose first directory name leaves no room for a tail becomes "..." and the
// last width - 2 characters, so that the result is never longer than the shortened ones.
ShortText<79> ShortenPath(std::string_view path, int width);
// a-z made A-Z; every other character unchanged.
ShortText<255> UpperCase(std::string_view text);
// Decimal text with a minus sign for negatives and no leading blanks.
ShortText<11> IntToText(std::int32_t value);
// count copies of the character (none for a count of 0 or less; at most 255).
ShortText<255> Replicate(int count, char character);
inline ShortText<79> ShortenPath(Context&, std::string_view path, int width) {
  return ShortenPath(path, width);
}
inline ShortText<255> UpperCase(Context&, std::string_view text) {
  return UpperCase(text);
}
inline ShortText<11> IntToText(Context&, std::int32_t value) {
  return IntToText(value);
}
inline ShortText<255> Replicate(Context&, int count, char character) {
  return Replicate(count, character);
}

// True when a directory search for the name with attribute mask 63 finds an entry.
bool FileExists(Context& cx, std::string_view name);
// The directory of the running program with its trailing backslash; empty when the program lies
// outside every drive.
ShortText<79> GetProgramDirectory(Context& cx);
// The directory part of a program path, up to and including its last backslash (a backslash at
// the very end does not count). The whole path is searched, not only its first 79 characters, so
// that a long path never gives a directory above the program's; a directory longer than 79
// characters gives an empty text.
ShortText<79> ProgramDirectoryOf(std::string_view programPath);

// The console's text attribute := background * 16 + foreground.
void SetColours(Context& cx, std::uint8_t foreground, std::uint8_t background);
// The BIOS cursor shape: scan lines startLine..endLine; a start beyond the end hides the cursor.
void SetCursorShape(Context& cx, std::uint8_t startLine, std::uint8_t endLine);
// Takes the cursor off the screen with the program's hiding shape.
void HideCursor(Context& cx);
// Flips Overwrite and sets the matching cursor: a block to overwrite, an underline to insert.
void ToggleInsert(Context& cx);
// Switches between 25 rows and the tall 8x8-font mode on an EGA or VGA.
void SwitchRows(Context& cx);
// Restores the cursor, the rows, blinking and the colours, hides the pointer, clears the screen or
// puts the cursor back where it was at start, and ends the program by throwing ProgramExit with
// exit code 0 and the message. main writes the message once the terminal is restored: while the
// program runs, standard output is teletype output into video memory.
[[noreturn]] void ExitProgram(Context& cx, bool clearScreen, std::string_view message);

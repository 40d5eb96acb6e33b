#include "toolkit/system.h"

#include <algorithm>

#include "platform/core/ascii_case.h"
#include "platform/pc/pc.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/pc_calls.h"
#include "toolkit/screen.h"

namespace {

// The letter of each entry of the drive table, A: to one beyond Z:.
constexpr char DriveLetterOf[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[";
static_assert(sizeof DriveLetterOf == DriveTable::Size + 1);

char ClassifyDrive(Context& cx, char letter) {
  const int index = letter - 'A';
  if (PcCall::IsCdromDrive(cx.pc, index)) return DriveKindLetter::Cdrom;
  const int dosDrive = index + 1;
  std::uint8_t removable = PcCall::IoctlRemovable(cx.pc, dosDrive);
  std::uint8_t driveMap = PcCall::IoctlDriveMap(cx.pc, dosDrive);
  if (removable == 1 && driveMap != 1) return DriveKindLetter::Fixed;
  // B: counts only while DOS addresses the drive as B:, which its drive map tells.
  bool isB = index == 1;
  if (isB ? driveMap != 1 : removable == 0) return DriveKindLetter::Floppy;
  if (removable == 1) return DriveKindLetter::Redirect;
  return DriveTable::Unclassified;
}

}  // namespace

void StartToolkit(Context& cx, StartOrder order) {
  if (order == StartOrder::MouseFirst) StartMouse(cx);
  InitScreen(cx);
  BuildDriveTable(cx);
  if (order == StartOrder::MouseLast) StartMouse(cx);
}

void BuildDriveTable(Context& cx) {
  DriveTable& table = cx.system.Drives;
  for (std::size_t i = 0; i < DriveTable::Size; ++i) {
    char kind = ClassifyDrive(cx, DriveLetterOf[i]);
    if (kind == DriveTable::Unclassified) continue;
    table.DriveKinds[i] = kind;
    table.DriveLetters[i] = DriveLetterOf[i];
  }
}

bool IsCdromLetter(Context& cx, char letter) {
  const DriveTable& table = cx.system.Drives;
  for (std::size_t i = 0; i < DriveTable::Size; ++i) {
    if (table.DriveLetters[i] == letter) return table.DriveKinds[i] == DriveKindLetter::Cdrom;
  }
  return false;
}

char AltLetter(Context& cx) {
  // The letters in the keyboard's scan-code order, rows Q..P, A..L and Z..M.
  constexpr std::string_view TopRow = "QWERTYUIOP", MiddleRow = "ASDFGHJKL", BottomRow = "ZXCVBNM";
  std::uint8_t code = cx.events.InputEvent.HotKey;
  if (code >= 16 && code < 16 + TopRow.size()) return TopRow[code - 16];
  if (code >= 30 && code < 30 + MiddleRow.size()) return MiddleRow[code - 30];
  if (code >= 44 && code < 44 + BottomRow.size()) return BottomRow[code - 44];
  return '\0';
}

void Bell(Context& cx) {
  cx.pc.console.Bell();
}

void Beep(Context& cx) {
  // The tone sounds for its time while the program goes on drawing; one right after it waits
  // for its end (the console's tone services see to both).
  cx.crt.Tone(6000, 100);
}

std::uint32_t TimeHundredths(Context& cx) {
  return PcCall::HundredthsSinceMidnight(cx.pc);
}

void Wait(Context& cx, std::int16_t hundredths) {
  if (hundredths == 0) return;
  std::uint32_t start = TimeHundredths(cx);
  for (;;) {
    std::uint32_t now = TimeHundredths(cx);
    if (now < start) return;  // midnight has passed
    const std::int64_t elapsed = std::int64_t{now} - start;
    if (elapsed > hundredths) return;
    // The clock moves on by the count + 1 hundredths no sooner than count - elapsed whole
    // hundredths from now; where in its hundredth the clock stands is not known, so the last one
    // is watched a millisecond at a time. Midnight, which also ends the wait, wakes it.
    const std::int64_t sure = std::min(hundredths - elapsed, std::int64_t{HundredthsPerDay - now});
    cx.crt.Delay(sure == 0 ? 1 : static_cast<int>(sure) * 10);
  }
}

ShortText<79> ShortenPath(std::string_view path, int width) {
  ShortText<79> full = path;
  const int length = TextLength(full);
  if (length < width || length < 4) return full;
  // The first backslash at position 4 or later (1-based), 80 when there is none.
  int cut = 80;
  for (int position = 4; position <= length; ++position) {
    if (CharAt(full, position) == '\\') {
      cut = position;
      break;
    }
  }
  int tail = width - 2 - cut;
  std::string result;
  if (tail > 0) {
    result = LeadingColumns(full, cut);
  } else {
    // The first directory leaves no room: keep the end of the path, which names the file.
    tail = std::max(width - 2, 0);
  }
  result += "...";
  result += full.view().substr(CountSize(length - tail));
  return result;
}

ShortText<255> UpperCase(std::string_view text) {
  ShortText<255> result = text;
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = AsciiCase::Upper(result[i]);
  return result;
}

ShortText<11> IntToText(std::int32_t value) {
  // Widened first, so that the magnitude of the smallest value fits.
  std::int64_t magnitude = value;
  bool negative = magnitude < 0;
  if (negative) magnitude = -magnitude;
  char digits[11];
  std::size_t count = 0;
  do {
    digits[count++] = "0123456789"[magnitude % 10];
    magnitude /= 10;
  } while (magnitude != 0);
  ShortText<11> text;
  if (negative) text += '-';
  while (count > 0) text += digits[--count];
  return text;
}

ShortText<255> Replicate(int count, char character) {
  return std::string(CountSize(std::min(count, 255)), character);
}

bool FileExists(Context& cx, std::string_view name) {
  // A name beyond the capacity is not cut: its first 79 characters may well name another entry.
  if (name.size() > ShortText<79>::Capacity) return false;
  SearchRec search;
  return cx.pc.dos.FindFirst(name, DosAttr::AnyFile, search) == 0;
}

ShortText<79> ProgramDirectoryOf(std::string_view programPath) {
  if (programPath.size() < 2) return ShortText<79>();
  // Cut after the last backslash, searching backwards from the second-to-last character.
  std::size_t backslash = programPath.find_last_of('\\', programPath.size() - 2);
  if (backslash == std::string_view::npos || backslash + 1 > ShortText<79>::Capacity) {
    return ShortText<79>();
  }
  return programPath.substr(0, backslash + 1);
}

ShortText<79> GetProgramDirectory(Context& cx) {
  return ProgramDirectoryOf(cx.pc.dos.ProgramPath());
}

void SetColours(Context& cx, std::uint8_t foreground, std::uint8_t background) {
  cx.crt.TextAttribute = CellAttribute(background, foreground);
}

void SetCursorShape(Context& cx, std::uint8_t startLine, std::uint8_t endLine) {
  PcCall::SetCursorShape(cx.pc, startLine, endLine);
}

void HideCursor(Context& cx) {
  SetCursorShape(cx, cx.settings.HiddenCursorStart, cx.settings.HiddenCursorEnd);
}

void ToggleInsert(Context& cx) {
  cx.system.Overwrite = !cx.system.Overwrite;
  bool colour = cx.screen.ColourDisplay;
  if (cx.system.Overwrite) {
    SetCursorShape(cx, 0, colour ? 13 : 7);  // block
  } else if (colour) {
    SetCursorShape(cx, 6, 7);  // underline
  } else {
    SetCursorShape(cx, 12, 13);
  }
}

void SwitchRows(Context& cx) {
  ScreenState& screen = cx.screen;
  if (screen.EgaOrBetter) {
    cx.crt.SetTextMode(screen.ScreenRows <= 25);
    screen.ScreenRows = cx.crt.WindowLastRow() + 1;
    InitMouse(cx, cx.mouse.EventBlock);
    SetBlink(cx, true);  // the mode change brought blinking back
  }
  cx.system.ExtraRows = screen.ScreenRows == 25 ? 0 : 10;
}

void ExitProgram(Context& cx, bool clearScreen, std::string_view message) {
  ScreenState& screen = cx.screen;
  cx.system.Overwrite = true;
  ToggleInsert(cx);
  bool tall = screen.ScreenRows > 25;
  if (tall != screen.StartedTall) SwitchRows(cx);
  SetBlink(cx, false);
  if (screen.UseBorderColour) SetBorder(cx, 0);
  SetColours(cx, 7, 0);
  HideMouse(cx, cx.mouse.EventBlock);
  if (clearScreen) {
    cx.crt.ClearScreen();
  } else {
    cx.crt.GotoXY(screen.StartCursorColumn, screen.StartCursorRow);
  }
  // main writes the message once the terminal is restored, then ends with the code.
  throw ProgramExit{0, std::string(message)};
}

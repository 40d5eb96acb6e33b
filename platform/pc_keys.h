// Scan codes of the PC keyboard for the keys the programs use, and the scan code of each key that
// types a printable ASCII character on a US layout.
#pragma once

#include <cstdint>

namespace Scan {
constexpr std::uint8_t Esc = 1, Backspace = 14, Tab = 15, ShiftTab = 15, Enter = 28, Space = 57;
constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                       F9 = 67, F10 = 68;
constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                       PgDn = 81, Insert = 82, Delete = 83;
constexpr std::uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118,
                       CtrlHome = 119, CtrlPgUp = 132;
}  // namespace Scan

// The scan code of the key that types an ASCII character (both cases of a letter share one; the
// control codes 1-26 give their letter's, as Ctrl+letter does); 0 for anything else.
std::uint8_t ScanCodeOfAscii(char character);
// Whether a US keyboard needs Shift for the character (upper-case letters, !@#$%^&*()_+{}|:"<>?~).
bool NeedsShift(char character);

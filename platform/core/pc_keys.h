// The codes a PC keyboard produces: character and scan code of typed characters, and the plain,
// Shift, Ctrl and Alt forms of the extended keys (cursor block, function keys). The one table of
// them, for the terminal's input decoder and the scripted test console alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/console.h"

namespace PcKeys {

// Modifier bits as terminals count them (xterm's parameter m is 1 + these bits).
namespace Modifier {
constexpr unsigned Shift = 1, Alt = 2, Ctrl = 4;
}

// The scan codes of one extended key in its four forms; BIOS precedence is Alt, then Ctrl, then
// Shift.
struct ExtendedForms {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr ExtendedForms Up{72, 72, 141, 152};
constexpr ExtendedForms Down{80, 80, 145, 160};
constexpr ExtendedForms Left{75, 75, 115, 155};
constexpr ExtendedForms Right{77, 77, 116, 157};
constexpr ExtendedForms Home{71, 71, 119, 151};
constexpr ExtendedForms End{79, 79, 117, 159};
constexpr ExtendedForms PageUp{73, 73, 132, 153};
constexpr ExtendedForms PageDown{81, 81, 118, 161};
constexpr ExtendedForms Insert{82, 82, 146, 162};
constexpr ExtendedForms Delete{83, 83, 147, 163};

constexpr std::array<ExtendedForms, 12> FunctionKeys = {{{59, 84, 94, 104},
                                                         {60, 85, 95, 105},
                                                         {61, 86, 96, 106},
                                                         {62, 87, 97, 107},
                                                         {63, 88, 98, 108},
                                                         {64, 89, 99, 109},
                                                         {65, 90, 100, 110},
                                                         {66, 91, 101, 111},
                                                         {67, 92, 102, 112},
                                                         {68, 93, 103, 113},
                                                         {133, 135, 137, 139},
                                                         {134, 136, 138, 140}}};

// F1..F12 (number 1..12).
constexpr ExtendedForms FunctionKey(int number) {
  return FunctionKeys[static_cast<std::size_t>(number - 1)];
}

// The ShiftFlag bits for a set of modifier bits; Shift counts as the left Shift key.
std::uint8_t ShiftFlagsFor(unsigned modifiers);

// An extended key (character 0) in the form the modifiers select.
KeyStroke Extended(const ExtendedForms& forms, unsigned modifiers);

// The key that types an ASCII or control byte (0x00-0x7F, Esc excluded): printable characters
// with their scan codes and Shift for the shifted ones, Enter for CR and LF, Backspace for BS and
// DEL, Tab, and Ctrl with a letter or symbol for the other control codes. Nothing for Esc.
std::optional<KeyStroke> ForAscii(std::uint8_t byte);

// The key as it comes with Alt held: character 0 and the scan code (the digit row moves to
// 120-131), except Space, which keeps its character, extended keys, which keep their scan code,
// and keys without a scan code (characters typed as Unicode), which keep theirs.
KeyStroke WithAlt(KeyStroke key);

// Esc, Alt+Esc, Shift+Tab and Alt+Tab.
constexpr KeyStroke Escape{27, 1, 0};
constexpr KeyStroke AltEscape{0, 1, ShiftFlag::Alt};
constexpr KeyStroke BackTab{0, 15, ShiftFlag::LeftShift};
constexpr KeyStroke AltTab{0, 165, ShiftFlag::Alt};

// Extended keys that no PC keyboard sends, for what a terminal has and a PC keyboard lacks: the
// mouse wheel turned one step, and a paste (its text is the keyboard's, see KeyboardBuffer).
// Code that does not know them ignores them, as it ignores any extended key it has no use for.
constexpr std::uint8_t WheelUpScan = 0xF8, WheelDownScan = 0xF9, PasteScan = 0xFA;
constexpr KeyStroke WheelUp{0, WheelUpScan, 0};
constexpr KeyStroke WheelDown{0, WheelDownScan, 0};

}  // namespace PcKeys

// Scan codes by name, for code that reads or scripts single keys.
namespace Scan {
constexpr std::uint8_t Esc = PcKeys::Escape.scan, Backspace = 14, Tab = 15,
                       ShiftTab = PcKeys::BackTab.scan, Enter = 28, Space = 57,
                       AltTab = PcKeys::AltTab.scan, WheelUp = PcKeys::WheelUpScan,
                       WheelDown = PcKeys::WheelDownScan, Paste = PcKeys::PasteScan;
constexpr std::uint8_t F1 = PcKeys::FunctionKey(1).plain, F2 = PcKeys::FunctionKey(2).plain,
                       F3 = PcKeys::FunctionKey(3).plain, F4 = PcKeys::FunctionKey(4).plain,
                       F5 = PcKeys::FunctionKey(5).plain, F6 = PcKeys::FunctionKey(6).plain,
                       F7 = PcKeys::FunctionKey(7).plain, F8 = PcKeys::FunctionKey(8).plain,
                       F9 = PcKeys::FunctionKey(9).plain, F10 = PcKeys::FunctionKey(10).plain;
constexpr std::uint8_t Home = PcKeys::Home.plain, Up = PcKeys::Up.plain,
                       PgUp = PcKeys::PageUp.plain, Left = PcKeys::Left.plain,
                       Right = PcKeys::Right.plain, End = PcKeys::End.plain,
                       Down = PcKeys::Down.plain, PgDn = PcKeys::PageDown.plain,
                       Insert = PcKeys::Insert.plain, Delete = PcKeys::Delete.plain;
constexpr std::uint8_t CtrlLeft = PcKeys::Left.ctrl, CtrlRight = PcKeys::Right.ctrl,
                       CtrlEnd = PcKeys::End.ctrl, CtrlPgDn = PcKeys::PageDown.ctrl,
                       CtrlHome = PcKeys::Home.ctrl, CtrlPgUp = PcKeys::PageUp.ctrl;
}  // namespace Scan

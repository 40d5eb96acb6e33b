// The codes a PC keyboard produces: character and scan code of typed characters, and the plain,
// Shift, Ctrl and Alt forms of the extended keys (cursor block, function keys).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/console.h"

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

// F1..F12 (index 0..11).
ExtendedForms FunctionKey(int number);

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

// Esc, Alt+Esc and Shift+Tab.
constexpr KeyStroke Escape{27, 1, 0};
constexpr KeyStroke AltEscape{0, 1, ShiftFlag::Alt};
constexpr KeyStroke BackTab{0, 15, ShiftFlag::LeftShift};

}  // namespace PcKeys

/*
 * Turns typed bytes and modifier bits into PC key codes by table lookup. ForAscii first settles
 * the control bytes that have keys of their own, then Ctrl with letters, and hands the rest to
 * Printable. Extended builds the keys that have no character. WithAlt reworks a key already built,
 * so Alt is applied last.
 */
#include "platform/core/pc_keys.h"

#include <array>
#include <cstring>

namespace PcKeys {
namespace {

// Scan codes of the letters a..z on the US layout.
constexpr std::array<std::uint8_t, 26> LetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

// Symbols with their scan codes: each string pairs with the scan list position by position.
constexpr const char* PlainSymbols = "-=[];'`\\,./";
// Each position holds the shifted character of the key at that position in PlainSymbols, so both
// index SymbolScans: '=' and '+' are at 1 and give 13.
constexpr const char* ShiftedSymbols = "_+{}:\"~|<>?";
constexpr std::array<std::uint8_t, 11> SymbolScans = {12, 13, 26, 27, 39, 40, 41, 43, 51, 52, 53};
constexpr const char* ShiftedDigits = "!@#$%^&*()";  // over 1..9, 0: scan codes 2..11

// Expects 0x20 to 0x7E, as ForAscii ensures; a zero byte would match the strings' terminator in
// strchr.
KeyStroke Printable(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  if (c == ' ') return {32, 57, 0};
  if (c >= 'a' && c <= 'z') return {byte, LetterScans[static_cast<std::size_t>(c - 'a')], 0};
  if (c >= 'A' && c <= 'Z') {
    return {byte, LetterScans[static_cast<std::size_t>(c - 'A')], ShiftFlag::LeftShift};
  }
  if (c >= '1' && c <= '9') return {byte, static_cast<std::uint8_t>(c - '1' + 2), 0};
  if (c == '0') return {byte, 11, 0};
  if (const char* at = std::strchr(ShiftedDigits, c)) {
    return {byte, static_cast<std::uint8_t>(at - ShiftedDigits + 2), ShiftFlag::LeftShift};
  }
  if (const char* at = std::strchr(PlainSymbols, c)) {
    return {byte, SymbolScans[static_cast<std::size_t>(at - PlainSymbols)], 0};
  }
  if (const char* at = std::strchr(ShiftedSymbols, c)) {
    return {byte, SymbolScans[static_cast<std::size_t>(at - ShiftedSymbols)], ShiftFlag::LeftShift};
  }
  return {byte, 0, 0};  // not reached: the tables cover every printable ASCII character
}

}  // namespace

std::uint8_t ShiftFlagsFor(unsigned modifiers) {
  std::uint8_t flags = 0;
  if (modifiers & Modifier::Shift) flags |= ShiftFlag::LeftShift;
  if (modifiers & Modifier::Ctrl) flags |= ShiftFlag::Ctrl;
  if (modifiers & Modifier::Alt) flags |= ShiftFlag::Alt;
  return flags;
}

KeyStroke Extended(const ExtendedForms& forms, unsigned modifiers) {
  std::uint8_t scan = forms.plain;
  if (modifiers & Modifier::Alt) {
    scan = forms.alt;
  } else if (modifiers & Modifier::Ctrl) {
    scan = forms.ctrl;
  } else if (modifiers & Modifier::Shift) {
    scan = forms.shift;
  }
  // One form is chosen, but the flags keep all the modifiers: Ctrl+Shift+Left gives 115 with both
  // bits.
  return {0, scan, ShiftFlagsFor(modifiers)};
}

std::optional<KeyStroke> ForAscii(std::uint8_t byte) {
  switch (byte) {
    case 0x00:  // Ctrl+@ (Ctrl+2): the PC gives character 0 with the scan code of 2
      return KeyStroke{0, 3, ShiftFlag::Ctrl};
    case 0x08:
    case 0x7F:
      return KeyStroke{8, 14, 0};
    case 0x09:
      return KeyStroke{9, 15, 0};
    case 0x0A:
    case 0x0D:
      return KeyStroke{13, 28, 0};
    case 0x1B:
      return std::nullopt;
    case 0x1C:  // Ctrl+backslash
      return KeyStroke{0x1C, 43, ShiftFlag::Ctrl};
    case 0x1D:  // Ctrl+]
      return KeyStroke{0x1D, 27, ShiftFlag::Ctrl};
    case 0x1E:  // Ctrl+^ (Ctrl+6)
      return KeyStroke{0x1E, 7, ShiftFlag::Ctrl};
    case 0x1F:  // Ctrl+_ (Ctrl+-)
      return KeyStroke{0x1F, 12, ShiftFlag::Ctrl};
    default:
      break;
  }
  // Byte 3 is Ctrl+C and takes entry 2, scan code 46. Ctrl+H, I, J and M never get here: the
  // switch has made them Backspace, Tab and Enter.
  if (byte < 0x1B) return KeyStroke{byte, LetterScans[byte - 1u], ShiftFlag::Ctrl};
  if (byte < 0x7F) return Printable(byte);
  return std::nullopt;
}

KeyStroke WithAlt(KeyStroke key) {
  key.shift |= ShiftFlag::Alt;
  // Ctrl+@ already has character 0, so it too returns here and keeps scan code 3.
  if (key.scan == 0 || key.character == 0 || key.character == ' ') return key;
  key.character = 0;
  // The range covers the digits, minus and equals: Alt+1 goes from 2 to 120, Alt+= from 13 to 131.
  if (key.scan >= 2 && key.scan <= 13) key.scan = static_cast<std::uint8_t>(key.scan + 118);
  return key;
}

}  // namespace PcKeys

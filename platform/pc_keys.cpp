#include "platform/pc_keys.h"

#include <string_view>

namespace {

// Rows of the US keyboard with their first scan code; each key's scan code follows its left
// neighbour's. The unshifted character stands for both of a key's characters.
struct KeyRow {
  std::uint8_t firstScan;
  std::string_view unshifted, shifted;
};
constexpr KeyRow Rows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

}  // namespace

std::uint8_t ScanCodeOfAscii(char character) {
  auto c = static_cast<unsigned char>(character);
  switch (c) {
    case 8:
      return Scan::Backspace;
    case 9:
      return Scan::Tab;
    case 10:  // Ctrl+Enter
    case 13:
      return Scan::Enter;
    case 27:
      return Scan::Esc;
    case ' ':
      return Scan::Space;
    default:
      break;
  }
  if (c >= 1 && c <= 26) return ScanCodeOfAscii(static_cast<char>('a' + c - 1));
  for (const KeyRow& row : Rows) {
    for (std::size_t i = 0; i < row.unshifted.size(); ++i) {
      if (row.unshifted[i] == character || row.shifted[i] == character) {
        return static_cast<std::uint8_t>(row.firstScan + i);
      }
    }
  }
  return 0;
}

bool NeedsShift(char character) {
  for (const KeyRow& row : Rows) {
    if (row.shifted.find(character) != std::string_view::npos) return true;
  }
  return false;
}

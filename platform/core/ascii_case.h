// Upper and lower case of the ASCII letters only; every other byte, code page 437's accented
// letters included, stays as it is.
#pragma once

namespace AsciiCase {

constexpr char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace AsciiCase

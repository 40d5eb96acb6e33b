// A setting's value as a message quotes it: in double quotes, cut to a length a message can hold
// (a value of 100 KB is not echoed whole), and with every byte that a terminal would take as a
// command shown escaped, so that a value such as "\e]0;TITLE\a" is read, not obeyed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quoted_setting_detail {

// The length of the UTF-8 character at text[i] when it is a printable one (no C1 control), 0
// otherwise.
inline std::size_t PrintableUtf8Length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || i + length > text.size()) return 0;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = value << 6 | (next & 0x3F);
  }
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
      value < 0xA0)
    return 0;
  return length;
}

// The text with control characters, bytes that are no printable UTF-8, backslashes and double
// quotes written as C writes them in a string ("\e", "\x9B", "\\", "\"").
inline std::string Escaped(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '\\' || byte == '"') out += '\\';
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    if (const std::size_t length = PrintableUtf8Length(text, i)) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    constexpr std::string_view Controls = "\a\b\t\n\r\x1b";
    constexpr std::string_view Letters = "abtnre";
    if (const std::size_t k = Controls.find(static_cast<char>(byte)); k != Controls.npos) {
      out += '\\';
      out += Letters[k];
    } else {
      out += "\\x";
      out += Hex[byte >> 4];
      out += Hex[byte & 15];
    }
    ++i;
  }
  return out;
}

}  // namespace quoted_setting_detail

inline std::string QuotedSetting(std::string_view value) {
  constexpr std::size_t MaxShown = 60;
  const std::string shown = quoted_setting_detail::Escaped(value.substr(0, MaxShown));
  if (value.size() <= MaxShown) return "\"" + shown + "\"";
  return "\"" + shown + "...\" (" + std::to_string(value.size()) + " characters)";
}

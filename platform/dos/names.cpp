#include "platform/dos/names.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/core/cp437.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number of bytes of the UTF-8 sequence that a lead byte starts; 0 for a byte that starts none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The code page 437 code of the one character at the start of text, with its length in bytes.
// Control characters count as having none: their codes stand for the glyphs (☺ ¶ §) that DOS
// shows for them, which host names hold far more often.
std::optional<std::uint8_t> LeadingCharacter(std::string_view text, std::size_t& length) {
  auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x20 || lead == 0x7F) return std::nullopt;
  // Printable ASCII is the same in code page 437: most names are nothing else.
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  length = Utf8Length(lead);
  if (length == 0 || length > text.size()) return std::nullopt;
  auto code = Utf8ToCp437(text.substr(0, length));
  if (!code || code->size() != 1) return std::nullopt;
  return static_cast<std::uint8_t>((*code)[0]);
}

// Characters that cannot stand for themselves in a DOS name: a backslash would split it.
bool NeedsEscape(std::uint8_t code) {
  return code == '\\' || code == '/';
}

// A "%" that the two bytes after it would turn into an escape is escaped itself, so that a host
// name holding "%E9" never reads as the escape for another; any other "%" stands as it is.
bool ReadsAsEscape(std::string_view from) {
  return from.size() >= 3 && from[0] == NameEscape && HexValue(from[1]) >= 0 &&
         HexValue(from[2]) >= 0;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  out += NameEscape;
  out += HexDigits[byte >> 4];
  out += HexDigits[byte & 0xF];
}

constexpr std::array<std::uint8_t, 256> UpperTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 32);
  constexpr std::uint8_t pairs[][2] = {{0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                                       {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};
  for (const auto& pair : pairs) table[pair[0]] = pair[1];
  return table;
}();

bool MatchesWildcards(std::string_view name, std::string_view pattern) {
  // matched[j]: the pattern so far matches the first j characters of the name.
  std::vector<char> matched(name.size() + 1, 0), next(name.size() + 1, 0);
  matched[0] = 1;
  for (char p : pattern) {
    for (std::size_t j = 0; j <= name.size(); ++j) {
      bool take = false;
      if (p == '*') {
        take = matched[j] || (j > 0 && next[j - 1]);
      } else if (p == '?') {
        bool zero = matched[j] && (j == name.size() || name[j] == '.');
        take = zero || (j > 0 && matched[j - 1]);
      } else {
        take = j > 0 && matched[j - 1] &&
               Cp437Upper(static_cast<std::uint8_t>(p)) ==
                   Cp437Upper(static_cast<std::uint8_t>(name[j - 1]));
      }
      next[j] = static_cast<char>(take);
    }
    matched.swap(next);
  }
  return matched[name.size()];
}

}  // namespace

std::string HostNameToDos(std::string_view hostName) {
  std::string out;
  out.reserve(hostName.size());
  for (std::size_t i = 0; i < hostName.size();) {
    std::size_t length = 0;
    auto code = LeadingCharacter(hostName.substr(i), length);
    if (code && !NeedsEscape(*code) && !ReadsAsEscape(hostName.substr(i))) {
      out += static_cast<char>(*code);
      i += length;
    } else {
      AppendEscaped(out, static_cast<unsigned char>(hostName[i]));
      ++i;
    }
  }
  return out;
}

std::string DosNameToHost(std::string_view dosName) {
  if (dosName.find(NameEscape) == std::string_view::npos) return Cp437ToUtf8(dosName);
  std::string decoded;
  for (std::size_t i = 0; i < dosName.size(); ++i) {
    if (!ReadsAsEscape(dosName.substr(i))) {
      decoded += Cp437ToUtf8(dosName.substr(i, 1));
      continue;
    }
    const char byte = static_cast<char>(HexValue(dosName[i + 1]) << 4 | HexValue(dosName[i + 2]));
    // No host name holds "/" or NUL, so no escape stands for them.
    if (byte == '\0' || byte == '/') return Cp437ToUtf8(dosName);
    decoded += byte;
    i += 2;
  }
  // Only the form HostNameToDos gives stands for another name ("%41" is not how "A" appears).
  return HostNameToDos(decoded) == dosName ? decoded : Cp437ToUtf8(dosName);
}

bool HoldsControlCharacter(std::string_view hostName) {
  for (char c : hostName)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::uint8_t Cp437Upper(std::uint8_t code) {
  return UpperTable[code];
}

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    int x = Cp437Upper(static_cast<std::uint8_t>(a[i]));
    int y = Cp437Upper(static_cast<std::uint8_t>(b[i]));
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNamesIgnoringCase(a, b) == 0;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (MatchesWildcards(name, pattern)) return true;
  if (name.find('.') != std::string_view::npos) return false;
  // A name without a dot has an empty extension, which ".*" and a final "." accept.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return MatchesWildcards(name, pattern.substr(0, pattern.size() - 2));
  if (pattern.size() >= 2 && pattern.back() == '.' &&
      pattern.find_first_not_of('.') != pattern.npos)
    return MatchesWildcards(name, pattern.substr(0, pattern.size() - 1));
  return false;
}

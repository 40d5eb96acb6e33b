/*
 * Reads the whole password file into one string and searches it through views, so only the home
 * directory found is copied out.
 */
#include "platform/dos/passwd_home.h"

#include <fstream>
#include <iterator>

namespace {

// Field `index` (from 0) of a colon-separated line; nothing when the line has fewer.
bool Field(std::string_view line, int index, std::string_view& field) {
  for (int i = 0; i < index; ++i) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    line.remove_prefix(colon + 1);
  }
  // In the last field find gives npos, and substr then takes the rest.
  field = line.substr(0, line.find(':'));
  return true;
}

}  // namespace

std::string HomeInPasswd(std::string_view passwd, uid_t uid) {
  // Ids are compared as text: "01000" does not match uid 1000.
  const std::string wanted = std::to_string(uid);
  while (!passwd.empty()) {
    const std::size_t end = passwd.find('\n');
    const std::string_view line = passwd.substr(0, end);
    // Without a final newline, npos + 1 would wrap to 0 and the loop would never end.
    passwd.remove_prefix(end == std::string_view::npos ? passwd.size() : end + 1);
    std::string_view id, home;
    if (Field(line, 2, id) && id == wanted && Field(line, 5, home)) return std::string(home);
  }
  return std::string();
}

std::string PasswdHome(uid_t uid) {
  // A file that cannot be opened reads as empty text, giving an empty result.
  std::ifstream file("/etc/passwd", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return HomeInPasswd(text, uid);
}

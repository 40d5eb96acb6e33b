// The drive map: from the setting VOR_DRIVES, or by default the home directory, the root and the
// mounted CD/DVD file systems.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dos/dos.h"
#include "platform/dos/host_dir.h"
#include "platform/dos/names.h"

namespace {

constexpr long Iso9660Magic = 0x9660;
constexpr long UdfMagic = 0x15013346;

std::optional<std::string> ResolvedDirectory(const std::string& path) {
  auto result = RealPath(path);
  struct stat status;
  if (!result || stat(result->c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return std::nullopt;
  return result;
}

std::optional<DriveKind> KindNamed(std::string_view name) {
  if (SameNameIgnoringCase(name, "fixed")) return DriveKind::Fixed;
  if (SameNameIgnoringCase(name, "cdrom")) return DriveKind::Cdrom;
  if (SameNameIgnoringCase(name, "removable")) return DriveKind::Removable;
  if (SameNameIgnoringCase(name, "network")) return DriveKind::Network;
  return std::nullopt;
}

// Mount points in /proc/self/mountinfo write space, tab, newline and backslash as octal escapes.
std::string UnescapeMountPath(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
        text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7') {
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                               (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The mount points of CD and DVD file systems, in mount order.
std::vector<std::string> OpticalMounts() {
  std::vector<std::string> mounts;
  std::ifstream info("/proc/self/mountinfo");
  std::string line;
  while (std::getline(info, line)) {
    // id parent major:minor root mount-point options [optional fields] - type source options
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint, field;
    if (!(fields >> id >> parent >> device >> root >> mountPoint)) continue;
    std::string type;
    while (fields >> field)
      if (field == "-") {
        fields >> type;
        break;
      }
    if (type != "iso9660" && type != "udf") continue;
    std::string path = UnescapeMountPath(mountPoint);
    struct statfs fs;
    if (statfs(path.c_str(), &fs) != 0) continue;
    if (fs.f_type != Iso9660Magic && fs.f_type != UdfMagic) continue;
    mounts.push_back(path);
  }
  return mounts;
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::string();
}

}  // namespace

std::optional<std::vector<Drive>> ParseDriveMap(std::string_view setting, std::string& error) {
  error.clear();
  std::vector<Drive> drives;
  auto fail = [&](const std::string& message) {
    error = "VOR_DRIVES: " + message;
    return std::nullopt;
  };
  std::size_t start = 0;
  while (start <= setting.size()) {
    std::size_t end = setting.find(';', start);
    if (end == std::string_view::npos) end = setting.size();
    std::string_view item = setting.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    std::string shown = "\"" + std::string(item) + "\"";
    if (item.size() < 3 || item[1] != '=')
      return fail(shown + " is not of the form LETTER=DIRECTORY[:KIND]");
    char letter = item[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    if (letter < 'A' || letter > 'Z') return fail(shown + " does not begin with a drive letter");
    for (const auto& drive : drives)
      if (drive.letter == letter) return fail(std::string("drive ") + letter + ": is given twice");
    std::string_view path = item.substr(2);
    DriveKind kind = DriveKind::Fixed;
    if (std::size_t colon = path.rfind(':'); colon != std::string_view::npos) {
      if (auto named = KindNamed(path.substr(colon + 1))) {
        kind = *named;
        path = path.substr(0, colon);
      }
    }
    if (path.empty() || path[0] != '/')
      return fail(std::string("the directory of drive ") + letter +
                  ": must be an absolute path, not \"" + std::string(path) + "\"");
    auto root = ResolvedDirectory(std::string(path));
    if (!root)
      return fail(std::string("the directory \"") + std::string(path) + "\" of drive " + letter +
                  ": does not exist or is not a directory");
    drives.push_back({letter, *root, kind});
    if (end == setting.size()) break;
  }
  if (drives.empty()) return fail("no drive is given");
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  return drives;
}

std::vector<Drive> DefaultDriveMap() {
  std::vector<Drive> drives;
  if (auto home = ResolvedDirectory(HomeDirectory()))
    drives.push_back({'C', *home, DriveKind::Fixed});
  char letter = 'D';
  for (const auto& mount : OpticalMounts()) {
    if (letter > 'Y') break;
    if (auto root = ResolvedDirectory(mount)) drives.push_back({letter++, *root, DriveKind::Cdrom});
  }
  drives.push_back({'Z', "/", DriveKind::Fixed});
  return drives;
}

// The drive map: from the setting VOR_DRIVES, or by default a floppy drive without a medium, the
// home directory, the root, the mounted CD/DVD file systems and the mounted removable media.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_dir.h"
#include "platform/dos/mount_table.h"
#include "platform/dos/names.h"
#include "platform/quoted_setting.h"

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

// A name that could be meant as a kind: letters only.
bool LooksLikeKind(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// The drives the mounted media bring: CD/DVD file systems first, then file systems on removable
// media, each in mount order. A device mounted in several places makes one drive, and so does a
// place with several mounts on it.
struct MediaMounts {
  std::vector<std::string> optical, removable;
};

MediaMounts MountedMedia() {
  std::ifstream file("/proc/self/mountinfo");
  std::stringstream text;
  text << file.rdbuf();
  MediaMounts media;
  std::vector<std::string> devices, places;
  for (const MountEntry& mount : ParseMountInfo(text.str())) {
    if (std::find(devices.begin(), devices.end(), mount.device) != devices.end() ||
        std::find(places.begin(), places.end(), mount.mountPoint) != places.end())
      continue;
    MountMedium medium = ClassifyMount(mount, BlockDeviceRemovable(mount.device));
    if (medium == MountMedium::Other) continue;
    struct statfs fs;
    if (statfs(mount.mountPoint.c_str(), &fs) != 0) continue;
    bool optical = fs.f_type == Iso9660Magic || fs.f_type == UdfMagic;
    if (medium == MountMedium::Optical && !optical) continue;
    devices.push_back(mount.device);
    places.push_back(mount.mountPoint);
    (medium == MountMedium::Optical ? media.optical : media.removable).push_back(mount.mountPoint);
  }
  return media;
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
    std::string shown = QuotedSetting(item);
    if (item.size() < 3 || item[1] != '=')
      return fail(shown + " is not of the form LETTER=DIRECTORY[:KIND]");
    char letter = item[0];
    letter = AsciiCase::Upper(letter);
    if (letter < 'A' || letter > 'Z') return fail(shown + " does not begin with a drive letter");
    for (const auto& drive : drives)
      if (drive.letter == letter) return fail(std::string("drive ") + letter + ": is given twice");
    std::string_view path = item.substr(2);
    DriveKind kind = DriveKind::Fixed;
    if (std::size_t colon = path.rfind(':'); colon != std::string_view::npos) {
      const std::string_view suffix = path.substr(colon + 1);
      if (auto named = KindNamed(suffix)) {
        kind = *named;
        path = path.substr(0, colon);
      } else if (LooksLikeKind(suffix) && !ResolvedDirectory(std::string(path))) {
        // A word after the last colon of a directory that does not exist was meant as a kind.
        return fail(std::string("drive ") + letter + ": has the unknown kind " +
                    QuotedSetting(suffix) + " (fixed, cdrom, removable or network)");
      }
    }
    // A removable drive may have no directory: a drive without a medium.
    if (path.empty() && kind == DriveKind::Removable) {
      drives.push_back({letter, std::string(), kind});
      if (end == setting.size()) break;
      continue;
    }
    if (path.empty() || path[0] != '/')
      return fail(std::string("the directory of drive ") + letter +
                  ": must be an absolute path, not " + QuotedSetting(path));
    auto root = ResolvedDirectory(std::string(path));
    if (!root)
      return fail("the directory " + QuotedSetting(path) + " of drive " + letter +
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
  // A PC has its A: even with no disk in it: every access answers "drive not ready".
  std::vector<Drive> drives{{'A', std::string(), DriveKind::Removable}};
  if (auto home = ResolvedDirectory(HomeDirectory()))
    drives.push_back({'C', *home, DriveKind::Fixed});
  MediaMounts media = MountedMedia();
  char letter = 'D';
  auto add = [&](const std::vector<std::string>& mounts, DriveKind kind) {
    for (const auto& mount : mounts) {
      if (letter > 'Y') return;
      if (auto root = ResolvedDirectory(mount)) drives.push_back({letter++, *root, kind});
    }
  };
  add(media.optical, DriveKind::Cdrom);
  add(media.removable, DriveKind::Removable);
  drives.push_back({'Z', "/", DriveKind::Fixed});
  return drives;
}

// The drive map: from the setting VOR_DRIVES, or by default a floppy drive without a medium, the
// home directory, the root, the mounted CD/DVD file systems and the mounted removable media.
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/core/ascii_case.h"
#include "platform/core/quoted_setting.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_dir.h"
#include "platform/dos/mount_table.h"
#include "platform/dos/names.h"
#include "platform/dos/passwd_home.h"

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
  return PasswdHome(getuid());
}

}  // namespace

namespace {

// One LETTER=DIRECTORY[:KIND] item of the setting; nothing, with the message, when it is wrong.
std::optional<Drive> ParseDriveItem(std::string_view item, const std::vector<Drive>& drives,
                                    std::string& message) {
  std::string shown = QuotedSetting(item);
  if (item.size() < 3 || item[1] != '=') {
    message = shown + " is not of the form LETTER=DIRECTORY[:KIND]";
    return std::nullopt;
  }
  const char letter = AsciiCase::Upper(item[0]);
  if (letter < 'A' || letter > 'Z') {
    message = shown + " does not begin with a drive letter";
    return std::nullopt;
  }
  const std::string drive = std::string("drive ") + letter + ":";
  for (const auto& given : drives) {
    if (given.letter == letter) {
      message = drive + " is given twice";
      return std::nullopt;
    }
  }
  std::string_view path = item.substr(2);
  DriveKind kind = DriveKind::Fixed;
  if (std::size_t colon = path.rfind(':'); colon != std::string_view::npos) {
    const std::string_view suffix = path.substr(colon + 1);
    if (auto named = KindNamed(suffix)) {
      kind = *named;
      path = path.substr(0, colon);
    } else if (LooksLikeKind(suffix) && !ResolvedDirectory(std::string(path))) {
      // A word after the last colon of a directory that does not exist was meant as a kind.
      message = drive + " has the unknown kind " + QuotedSetting(suffix) +
                " (fixed, cdrom, removable or network)";
      return std::nullopt;
    }
  }
  // A removable drive may have no directory: a drive without a medium.
  if (path.empty() && kind == DriveKind::Removable) return Drive{letter, std::string(), kind};
  if (path.empty() || path[0] != '/') {
    message = "the directory of " + drive + " must be an absolute path, not " + QuotedSetting(path);
    return std::nullopt;
  }
  auto root = ResolvedDirectory(std::string(path));
  if (!root) {
    message = "the directory " + QuotedSetting(path) + " of " + drive +
              " does not exist or is not a directory";
    return std::nullopt;
  }
  return Drive{letter, *root, kind};
}

}  // namespace

std::optional<std::vector<Drive>> ParseDriveMap(std::string_view setting, std::string& error) {
  error.clear();
  std::vector<Drive> drives;
  std::size_t start = 0;
  while (start <= setting.size()) {
    std::size_t end = setting.find(';', start);
    if (end == std::string_view::npos) end = setting.size();
    std::string_view item = setting.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    std::string message;
    auto drive = ParseDriveItem(item, drives, message);
    if (!drive) {
      error = "VOR_DRIVES: " + message;
      return std::nullopt;
    }
    drives.push_back(std::move(*drive));
  }
  if (drives.empty()) {
    error = "VOR_DRIVES: no drive is given";
    return std::nullopt;
  }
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

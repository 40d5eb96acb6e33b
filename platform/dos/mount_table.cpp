// The mount table behind the default drive map.
#include "platform/dos/mount_table.h"

#include <fstream>
#include <sstream>

namespace {

// Mount points in mountinfo write space, tab, newline and backslash as octal escapes.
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

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ReadsOne(const std::string& path) {
  std::ifstream flag(path);
  char value = '0';
  return flag >> value && value == '1';
}

// Network shares and user-space file systems (but fuseblk, which lies on a disk) are no media,
// wherever they are mounted; an automount point stands in for the mount that comes over it.
bool IsNetworkOrStandIn(std::string_view type) {
  for (std::string_view name : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "autofs", "fuse"})
    if (type == name) return true;
  return StartsWith(type, "fuse.");
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    // id parent major:minor root mount-point options [optional fields] - type source options
    std::istringstream fields(line);
    std::string id, parent, field;
    MountEntry mount;
    if (!(fields >> id >> parent >> mount.device >> mount.root >> mount.mountPoint)) continue;
    while (fields >> field)
      if (field == "-") {
        fields >> mount.type;
        break;
      }
    if (mount.type.empty()) continue;
    mount.root = UnescapeMountPath(mount.root);
    mount.mountPoint = UnescapeMountPath(mount.mountPoint);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

MountMedium ClassifyMount(const MountEntry& mount, bool deviceRemovable) {
  if (mount.root != "/" || IsNetworkOrStandIn(mount.type)) return MountMedium::Other;
  if (mount.type == "iso9660" || mount.type == "udf") return MountMedium::Optical;
  if (deviceRemovable || StartsWith(mount.mountPoint, "/media/") ||
      StartsWith(mount.mountPoint, "/run/media/"))
    return MountMedium::Removable;
  return MountMedium::Other;
}

bool BlockDeviceRemovable(const std::string& device) {
  // Only real block devices have a node here; major 0 is the kernel's own file systems.
  if (device.empty() || device.rfind("0:", 0) == 0) return false;
  std::string node = "/sys/dev/block/" + device;
  if (ReadsOne(node + "/removable")) return true;
  std::ifstream partition(node + "/partition");
  return partition.is_open() && ReadsOne(node + "/../removable");
}

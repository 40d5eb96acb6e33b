// Arbitrary values of VOR_DRIVES and arbitrary mount tables. The first byte chooses: even, the
// rest is the setting, which must give drives that make a map or a message that names the
// setting and holds no control character; odd, the rest is a mountinfo text, whose mounts must
// have what the drive map reads of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/mount_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckDriveMap(std::string_view setting) {
  std::string error;
  const auto drives = ParseDriveMap(setting, error);
  if (!drives) {
    Check(error.rfind("VOR_DRIVES: ", 0) == 0);
    for (char c : error) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    return;
  }
  Check(error.empty() && !drives->empty());
  std::set<char> letters;
  for (const Drive& drive : *drives) {
    Check(drive.letter >= 'A' && drive.letter <= 'Z' && letters.insert(drive.letter).second);
    if (drive.root.empty()) {
      Check(drive.kind == DriveKind::Removable);
      continue;
    }
    Check(drive.root[0] == '/' && (drive.root == "/" || drive.root.back() != '/'));
    Check(drive.root.find("/./") == std::string::npos &&
          drive.root.find("/../") == std::string::npos);
  }
}

void CheckMountTable(std::string_view text, bool removable) {
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  const auto mounts = ParseMountInfo(text);
  Check(mounts.size() <= lines);
  for (const MountEntry& mount : mounts) {
    Check(!mount.type.empty() && !mount.device.empty() && !mount.mountPoint.empty());
    const MountMedium medium = ClassifyMount(mount, removable);
    if (medium != MountMedium::Other) Check(mount.root == "/");
    if (medium == MountMedium::Optical) Check(mount.type == "iso9660" || mount.type == "udf");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    // The environment holds no NUL: a setting ends at the first.
    CheckDriveMap(rest.substr(0, rest.find('\0')));
  } else {
    CheckMountTable(rest, (data[0] & 2) != 0);
  }
  return 0;
}

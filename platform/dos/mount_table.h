// The host's mount table as the default drive map reads it: the lines of /proc/self/mountinfo and
// which mounts are CD/DVD or removable media.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MountEntry {
  std::string device;      // "major:minor"
  std::string root;        // the directory of the file system mounted here ("/": all of it)
  std::string mountPoint;  // unescaped
  std::string type;        // the file system type ("iso9660", "vfat", ...)
};

// The mounts of a mountinfo text, in its order; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

enum class MountMedium : unsigned char { Optical, Removable, Other };

// What a mount brings to the drive map: a CD/DVD file system, a file system on removable media
// (deviceRemovable: the block device's removable flag, or a mount under /media or /run/media),
// or nothing. Only a mount of a whole file system counts; a bind mount of a part of one does not,
// and neither does a network share or a user-space file system other than one on a disk.
MountMedium ClassifyMount(const MountEntry& mount, bool deviceRemovable);

// The block device's removable flag in sysfs (the whole disk's flag for a partition).
bool BlockDeviceRemovable(const std::string& device);

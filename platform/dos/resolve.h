// The DOS layer's own helpers, shared by its source files: DOS paths resolved on the host and
// attributes of host files.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/host_dir.h"

// A DOS path resolved on the host.
struct ResolvedPath {
  const Drive* drive = nullptr;
  int driveIndex = -1;
  // The names below the drive's root as DOS shows them: those of the entries found, the requested
  // form for a last name that does not exist.
  std::vector<std::string> dosNames;
  std::string parent;    // host directory that holds the last name (the root for the root)
  std::string entry;     // host path of the last name's directory entry (the root for the root)
  std::string target;    // the entry with a symbolic link followed; the entry otherwise
  std::string hostName;  // the host name of the last name: the entry's, or the requested one's
  bool isRoot = false;
  bool exists = false;        // the target exists (a dangling link does not)
  bool danglingLink = false;  // the entry is a symbolic link whose target is missing
  struct stat status {};      // the target's, when it exists
};

// DOS attributes of a host file from its status, name and the stored bits.
std::uint8_t AttributesOf(const std::string& hostPath, const struct stat& status,
                          std::string_view hostName, DriveKind kind);
// The extended attribute that holds the DOS attribute bits the host has no place for.
constexpr const char* StoredAttributesName = "user.DOSATTRIB";
// The bits stored in user.DOSATTRIB (text or binary form); nothing when none are stored.
std::optional<std::uint8_t> ReadStoredAttributes(const std::string& hostPath);
// Parses the value of user.DOSATTRIB.
std::optional<std::uint8_t> ParseStoredAttributes(std::string_view value);
// Stores bits as text "0x%x"; 0 or the errno (no extended-attribute support counts as success).
int WriteStoredAttributes(const std::string& hostPath, std::uint8_t bits);
// The same for an open file.
int WriteStoredAttributesTo(int fd, std::uint8_t bits);
// The bits a file of these attributes keeps in user.DOSATTRIB, and whether they differ from what
// a file without any stored bits reads as (archive alone).
std::uint8_t StoredFileBits(std::uint8_t attr);
bool FileBitsNeedStoring(std::uint8_t bits);

// The file is read-only for DOS: the owner's write bit is off (every file on a CD-ROM drive).
bool IsReadOnlyFile(const struct stat& status, DriveKind kind);
// Makes a new file for writing under a temporary name in a host directory, one that
// RemoveStaleTemporaryFiles knows; the descriptor, or -1 with errno set. path receives its path.
// counter, the caller's count of the names it made, tells its names apart.
int CreateTemporary(const std::string& directory, unsigned& counter, std::string& path);

// 5 when a file may not be created or replaced at a resolved path (a CD-ROM drive, a dangling link,
// an entry that is no regular file, a read-only file); 0 otherwise.
int RefuseCreate(const ResolvedPath& resolved);

// Making and removing directories.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/dos_resolve.h"

// Both calls resolve the DOS path first, test DOS's own grounds for refusal next, and only then
// change the host, turning a failed call's errno into a DOS error. MkDir treats a dangling link as
// a name already taken.
int Dos::MkDir(std::string_view path) {
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (resolved.exists || resolved.danglingLink || resolved.drive->kind == DriveKind::Cdrom)
    return DosError::AccessDenied;
  if (mkdir(resolved.entry.c_str(), 0777) != 0)
    return DosErrorFromErrno(errno, resolved.drive->kind, DosOperation::MakeDirectory);
  return DosError::None;
}

int Dos::RmDir(std::string_view path) {
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  // A symbolic link to a directory has an entry that differs from its target, so it counts as no
  // directory here.
  if (!resolved.exists || !S_ISDIR(resolved.status.st_mode) || resolved.entry != resolved.target)
    return DosError::PathNotFound;
  if (resolved.isRoot || resolved.drive->kind == DriveKind::Cdrom) return DosError::AccessDenied;
  // A directory that is some drive's current directory stays, as on DOS.
  for (std::size_t i = 0; i < drives_.size(); ++i) {
    if (currentDirs_[i].empty()) continue;
    ResolvedPath place;
    // Host targets are compared, not DOS names, so a current directory reached through another
    // drive or a link is recognised too.
    if (Resolve(std::string(1, drives_[i].letter) + ":\\" + currentDirs_[i], place) == 0 &&
        place.exists && place.target == resolved.target)
      return DosError::CurrentDirectory;
  }
  if (AttributesOf(resolved.target, resolved.status, resolved.hostName, resolved.drive->kind) &
      DosAttr::ReadOnly)
    return DosError::AccessDenied;
  if (rmdir(resolved.entry.c_str()) != 0)
    return DosErrorFromErrno(errno, resolved.drive->kind, DosOperation::Write);
  return DosError::None;
}

// Files replaced by a copy: written beside the target, without a name or under a temporary one,
// and put in its place only once complete, so that the target is never missing or half written,
// whenever the program stops.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "platform/dos/resolve.h"

namespace {

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// The permission bits of a copy: group and others never more than the source grants them, the
// owner reading and writing (and running where the source's owner may), no set-id or sticky bit.
mode_t CopyMode(std::uint32_t sourceMode) {
  return static_cast<mode_t>((sourceMode & 0177) | S_IRUSR | S_IWUSR);
}

std::string NameIn(const std::string& hostPath) {
  return hostPath.substr(hostPath.find_last_of('/') + 1);
}

// The DOS attributes of the finished copy on its open file: the bits the host has no place for
// first (a file that no longer grants writing would refuse them), then read-only.
int ApplyAttributes(const DosFile& file, std::uint8_t attributes) {
  const std::uint8_t stored = StoredFileBits(attributes);
  if (FileBitsNeedStoring(stored)) {
    if (int errorNumber = WriteStoredAttributesTo(file.fd, stored)) return errorNumber;
  }
  if ((attributes & DosAttr::ReadOnly) &&
      fchmod(file.fd, static_cast<mode_t>(file.modeAtOpen) & ~WriteBits) != 0)
    return errno;
  return 0;
}

// Links a file made without a name under path; 0 or the errno. Linking by the descriptor itself
// needs a privilege that the descriptor's entry in /proc does not.
int GiveName(int fd, const std::string& path) {
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != EPERM && errno != ENOENT) return errno;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Renames the complete file into its place: over the entry it replaces, or where there was none,
// only while there still is none (a file another program made meanwhile is not replaced unasked).
int Rename(const std::string& temporary, const std::string& path, bool overExisting) {
  if (!overExisting) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
      return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;  // EEXIST among them
  }
  return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

int Dos::CreateReplacement(std::string_view target, const DosFile& source, DosFile& file) {
  if (file.IsOpen()) Close(file);
  ResolvedPath resolved;
  if (int error = Resolve(target, resolved)) return error;
  const DriveKind kind = resolved.drive->kind;
  // The old file itself stays untouched until the rename: read-only or not, it is replaced whole.
  if (kind == DriveKind::Cdrom || resolved.isRoot ||
      (resolved.exists && S_ISDIR(resolved.status.st_mode)))
    return DosError::AccessDenied;
  const bool replacesEntry = resolved.exists || resolved.danglingLink;
  // A copy is made under its source's name, which may hold what no name made here may.
  if (!replacesEntry && HoldsControlCharacter(resolved.hostName)) return DosError::AccessDenied;
  const bool listingChecked = listings_->LookedUp(resolved.parent);
  const mode_t mode = CopyMode(source.modeAtOpen);
  std::string temporary;
  // A new name gets a file without a name until it is complete, so that nothing is left behind
  // whenever the program stops; an existing one, a file under a temporary name to rename over it.
  int fd = -1;
  if (!replacesEntry && linksByDescriptor_)
    fd = open(resolved.parent.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) fd = CreateTemporary(resolved.parent, temporaryNames_, temporary);
  if (fd < 0) return DosErrorFromErrno(errno, kind, DosOperation::Write);
  // The mode the file was made with, through the umask.
  const mode_t made = (temporary.empty() ? mode : mode_t{0666}) & ~fileModeMask_;
  if (made != mode && fchmod(fd, mode) != 0) {
    const int errorNumber = errno;
    close(fd);
    if (!temporary.empty()) unlink(temporary.c_str());
    return DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
  }
  // The temporary name joins the listing now: by the commit, which may come long after, the
  // listing must still be current for the change to be noted rather than the listing read again.
  if (!temporary.empty())
    listings_->NoteEntriesChanged(resolved.parent, "", NameIn(temporary), listingChecked);
  file = DosFile{};
  file.fd = fd;
  file.kind = kind;
  file.writable = true;
  file.modeAtOpen = mode;
  file.replacing = true;
  file.temporaryPath = std::move(temporary);
  file.replacedPath = resolved.entry;
  file.replacedParent = resolved.parent;
  file.replacedName = resolved.hostName;
  file.listingChecked = listingChecked;
  file.replacesEntry = replacesEntry;
  return DosError::None;
}

int Dos::CommitReplacement(DosFile& file, std::uint8_t attributes) {
  if (!file.IsOpen() || !file.replacing) return DosError::InvalidHandle;
  BeforeHostCall();
  int errorNumber = ApplyAttributes(file, attributes);
  // Whatever another program changed in the directory while the copy was written makes the
  // listing be read again.
  const bool listingCurrent =
      file.listingChecked && listings_->KeptListingCurrent(file.replacedParent);
  if (errorNumber == 0 && file.temporaryPath.empty()) {
    errorNumber = GiveName(file.fd, file.replacedPath);
  } else if (errorNumber == 0) {
    if (close(file.fd) != 0 && errno != EINTR) errorNumber = errno;
    file.fd = -1;
    if (errorNumber == 0)
      errorNumber = Rename(file.temporaryPath, file.replacedPath, file.replacesEntry);
  }
  const DriveKind kind = file.kind;
  if (errorNumber != 0) {
    DiscardReplacement(file);
    return DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
  }
  if (file.IsOpen()) close(file.fd);
  listings_->NoteEntriesChanged(
      file.replacedParent, file.temporaryPath.empty() ? std::string() : NameIn(file.temporaryPath),
      file.replacedName, listingCurrent);
  file = DosFile{};
  return DosError::None;
}

void Dos::DiscardReplacement(DosFile& file) {
  if (!file.replacing) return;
  if (file.IsOpen()) close(file.fd);
  if (!file.temporaryPath.empty()) {
    const bool listingCurrent =
        file.listingChecked && listings_->KeptListingCurrent(file.replacedParent);
    const bool removed = unlink(file.temporaryPath.c_str()) == 0;
    listings_->NoteEntriesChanged(file.replacedParent,
                                  removed ? NameIn(file.temporaryPath) : std::string(), "",
                                  listingCurrent && removed);
  }
  file = DosFile{};
}

int Dos::FreeSpace(std::string_view path, std::uint64_t& bytes, std::uint64_t& blockSize) {
  bytes = blockSize = 0;
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (!resolved.exists) return DosError::PathNotFound;
  struct statvfs space;
  if (statvfs(resolved.target.c_str(), &space) != 0)
    return DosErrorFromErrno(errno, resolved.drive->kind, DosOperation::Lookup);
  if (resolved.drive->kind == DriveKind::Cdrom) return DosError::None;
  // Root may use the blocks kept back for it; everyone else only those available to all.
  const std::uint64_t blocks = geteuid() == 0 ? space.f_bfree : space.f_bavail;
  bytes = blocks * space.f_frsize;
  blockSize = space.f_frsize;
  return DosError::None;
}

// Replacing a file's contents atomically: a temporary file beside it, renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/dos/resolve.h"

namespace {

// Creates a new, uniquely named file in directory; its descriptor, or -1 with errno set.
int CreateTemporary(const std::string& directory, std::string& path) {
  static unsigned counter = 0;
  auto clock =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, ".vor-%x-%x-%llx", static_cast<unsigned>(getpid()), ++counter,
                  clock % 0xFFFFFFFFull);
    path = JoinHost(directory, name);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t n = write(fd, contents.data(), contents.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Gives the new file what belongs to the old one: its mode, owner and stored DOS attributes.
bool TakeOver(int fd, const std::string& oldPath, const struct stat& old) {
  if (fchmod(fd, old.st_mode & 07777) != 0) return false;
  if (old.st_uid != geteuid() || old.st_gid != getegid())
    (void)!fchown(fd, old.st_uid, old.st_gid);  // only root may; others keep their own
  char value[256];
  ssize_t length = getxattr(oldPath.c_str(), "user.DOSATTRIB", value, sizeof value);
  if (length >= 0 &&
      fsetxattr(fd, "user.DOSATTRIB", value, static_cast<std::size_t>(length), 0) != 0 &&
      errno != ENOTSUP)
    return false;
  return true;
}

}  // namespace

int Dos::ReplaceFile(std::string_view path, std::string_view contents) {
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (int error = RefuseCreate(resolved)) return error;
  DriveKind kind = resolved.drive->kind;
  // The target with its links followed, so that a link to the file stays a link.
  const std::string& target = resolved.target;
  std::size_t slash = target.find_last_of('/');
  std::string directory = slash == 0 ? std::string(1, '/') : target.substr(0, slash);

  std::string temporary;
  int fd = CreateTemporary(directory, temporary);
  if (fd < 0) return DosErrorFromErrno(errno, kind, DosOperation::Write);
  bool done = WriteAll(fd, contents) &&
              (!resolved.exists || TakeOver(fd, target, resolved.status)) && fsync(fd) == 0;
  int errorNumber = errno;
  if (close(fd) != 0 && done) {
    done = false;
    errorNumber = errno;
  }
  if (done && rename(temporary.c_str(), target.c_str()) != 0) {
    done = false;
    errorNumber = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    return DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
  }
  int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    fsync(directoryFd);
    close(directoryFd);
  }
  return DosError::None;
}

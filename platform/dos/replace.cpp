// Replacing a file's contents: through a temporary file beside it, renamed over it, where that
// keeps everything the file is besides its bytes; in place otherwise.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/resolve.h"

namespace {

// The signals that ask a program to end are held back while a replacement runs and delivered once
// it is done: their handlers only note them, but before they are in place, and after a second
// request, the default action would end the process between two calls of an in-place write.
// SIGKILL cannot be held: the order of the calls is what keeps a file whole against it.
class TerminationHeld {
 public:
  TerminationHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&held, signal);
    holding_ = pthread_sigmask(SIG_BLOCK, &held, &before_) == 0;
  }
  ~TerminationHeld() {
    if (holding_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  TerminationHeld(const TerminationHeld&) = delete;
  TerminationHeld& operator=(const TerminationHeld&) = delete;

 private:
  sigset_t before_{};
  bool holding_ = false;
};

constexpr const char* StoredAttributesName = "user.DOSATTRIB";
// Temporary files are named ".vor-<pid>-<counter>-<clock>", all in hex, so that a later run can
// tell the ones whose process is gone (a kill -9 between creation and rename).
constexpr std::string_view TemporaryPrefix = ".vor-";

}  // namespace

int CreateTemporary(const std::string& directory, unsigned& counter, std::string& path) {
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

namespace {

// The process id in a temporary file's name; 0 when the name is not one of ours.
pid_t TemporaryOwner(std::string_view name) {
  if (name.substr(0, TemporaryPrefix.size()) != TemporaryPrefix) return 0;
  name.remove_prefix(TemporaryPrefix.size());
  unsigned long pid = 0;
  std::size_t digits = 0;
  for (; digits < name.size() && digits < 8 &&
         std::isxdigit(static_cast<unsigned char>(name[digits]));
       ++digits) {
    const char c = name[digits];
    const unsigned long value = c <= '9' ? static_cast<unsigned long>(c - '0')
                                         : static_cast<unsigned long>((c | 0x20) - 'a' + 10);
    pid = pid * 16 + value;
  }
  if (digits == 0 || digits >= name.size() || name[digits] != '-' || pid == 0) return 0;
  return static_cast<pid_t>(pid);
}

bool WriteAll(int fd, std::string_view contents, ReplaceSteps& steps) {
  while (!contents.empty()) {
    ssize_t n = write(fd, contents.data(), contents.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(n));
    steps.Done();
  }
  return true;
}

// Gives the new file what belongs to the old one: its mode, owner, group and stored DOS
// attributes; false when any of them could not be kept (the owner only root may give away).
bool TakeOver(int fd, const std::string& oldPath, const struct stat& old) {
  if (old.st_uid != geteuid() || old.st_gid != getegid()) (void)!fchown(fd, old.st_uid, old.st_gid);
  if (fchmod(fd, old.st_mode & 07777) != 0) return false;
  struct stat now {};
  if (fstat(fd, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid ||
      (now.st_mode & 07777) != (old.st_mode & 07777))
    return false;
  char value[256];
  ssize_t length = getxattr(oldPath.c_str(), StoredAttributesName, value, sizeof value);
  if (length < 0) return errno == ENODATA || errno == ENOTSUP;
  return fsetxattr(fd, StoredAttributesName, value, static_cast<std::size_t>(length), 0) == 0;
}

// The file's own bytes rewritten: used where a new file could not stand in for it (a directory
// the user cannot write, another owner, further hard links). The new bytes go over the old ones
// first and the file is cut to their length only after them, so that a process killed on the
// way leaves the old contents or the new ones, never an empty file. Over a longer file the new
// bytes are followed by a Ctrl+Z, which ends a DOS text: until the cut, the old tail after it is
// not read as part of the new text (a line without a line end, as VOR_DIF.INF's, would
// otherwise run on into the old one).
int OverwriteInPlace(const std::string& target, std::string_view contents, DriveKind kind,
                     ReplaceSteps& steps) {
  int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return DosErrorFromErrno(errno, kind, DosOperation::Write);
  struct stat old {};
  std::string ended;
  if (fstat(fd, &old) == 0 && static_cast<std::uint64_t>(old.st_size) > contents.size()) {
    ended.reserve(contents.size() + 1);
    ended.append(contents);
    ended += '\x1A';
  }
  bool done = WriteAll(fd, ended.empty() ? contents : std::string_view(ended), steps);
  if (done) {
    done = ftruncate(fd, static_cast<off_t>(contents.size())) == 0;
    steps.Done();
  }
  done = done && fsync(fd) == 0;
  int errorNumber = errno;
  if (close(fd) != 0 && done) {
    done = false;
    errorNumber = errno;
  }
  return done ? DosError::None : DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
}

void SyncDirectory(const std::string& directory) {
  int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    fsync(directoryFd);
    close(directoryFd);
  }
}

void RemoveStaleTemporaries(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner == 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;  // its writer may still be at work
    struct stat status {};
    if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode))
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

void Dos::SetReplaceStepHook(ReplaceStepHook hook) {
  replaceSteps_ = ReplaceSteps{std::move(hook), 0};
}

int Dos::RemoveStaleTemporaryFiles(std::string_view directory) {
  ResolvedPath resolved;
  if (int error = Resolve(directory, resolved)) return error;
  if (!resolved.exists || !S_ISDIR(resolved.status.st_mode)) return DosError::PathNotFound;
  if (resolved.drive->kind == DriveKind::Cdrom) return DosError::None;
  RemoveStaleTemporaries(resolved.target);
  listings_->Forget();
  return DosError::None;
}

int Dos::ReplaceFile(std::string_view path, std::string_view contents) {
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (int error = RefuseCreate(resolved)) return error;
  DriveKind kind = resolved.drive->kind;
  // The target with its links followed, so that a link to the file stays a link.
  const std::string& target = resolved.target;
  const TerminationHeld held;
  std::size_t slash = target.find_last_of('/');
  std::string directory = slash == 0 ? std::string(1, '/') : target.substr(0, slash);
  // A file with further names would be split from them by a rename.
  if (resolved.exists && resolved.status.st_nlink > 1)
    return OverwriteInPlace(target, contents, kind, replaceSteps_);

  std::string temporary;
  int fd = CreateTemporary(directory, temporaryNames_, temporary);
  if (fd < 0) {
    const int errorNumber = errno;
    if (resolved.exists && (errorNumber == EACCES || errorNumber == EPERM))
      return OverwriteInPlace(target, contents, kind, replaceSteps_);
    return DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
  }
  replaceSteps_.Done();
  if (resolved.exists && !TakeOver(fd, target, resolved.status)) {
    close(fd);
    unlink(temporary.c_str());
    return OverwriteInPlace(target, contents, kind, replaceSteps_);
  }
  bool done = WriteAll(fd, contents, replaceSteps_) && fsync(fd) == 0;
  int errorNumber = errno;
  if (close(fd) != 0 && done) {
    done = false;
    errorNumber = errno;
  }
  if (done && rename(temporary.c_str(), target.c_str()) != 0) {
    done = false;
    errorNumber = errno;
  }
  if (done) replaceSteps_.Done();
  listings_->Forget();
  if (!done) {
    unlink(temporary.c_str());
    return DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
  }
  SyncDirectory(directory);
  return DosError::None;
}

// Files in blocks: open, create, read, write, date and time, close and erase.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "platform/dos/resolve.h"

namespace {

// Opens a regular file without blocking on a FIFO or device and without following a link that
// appeared after the path was resolved; -1 and errno set (EACCES for other kinds of file). status
// is the opened file's. O_NONBLOCK stays set: reads and writes of a regular file ignore it.
int OpenRegular(const ResolvedPath& resolved, int flags, struct stat& status) {
  if (resolved.entry == resolved.target) flags |= O_NOFOLLOW;
  int fd = open(resolved.target.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Gives back the bytes that ReadLine read ahead, so that block I/O continues where the text
// reader stopped.
void DropReadAhead(DosFile& file) {
  std::size_t ahead = file.textBuffer.size() - file.textPos;
  if (ahead > 0) lseek(file.fd, -static_cast<off_t>(ahead), SEEK_CUR);
  file.textBuffer.clear();
  file.textPos = 0;
}

enum class HoleStep : std::uint8_t { Data, Skipped, End, Failed };

// For a source with holes: where the source's next bytes lie in a hole, both files move past it
// (the target gets the same hole) and `skipped` tells how far; at the end of the source the
// target is given the source's whole length, which a hole at its end would otherwise lose; else
// `wanted` is cut so that the block ends where the next hole starts.
HoleStep SkipHole(DosFile& from, DosFile& to, std::size_t& wanted, std::size_t& skipped) {
  const off_t at = from.copiedTo;
  off_t data = lseek(from.fd, at, SEEK_DATA);
  if (data < 0 && errno != ENXIO) {
    from.hasHoles = false;  // a file system that cannot tell: copied byte for byte
    return lseek(from.fd, at, SEEK_SET) < 0 ? HoleStep::Failed : HoleStep::Data;
  }
  const off_t end = data < 0 ? from.sizeAtOpen : data;
  if (end > at) {
    if (lseek(from.fd, end, SEEK_SET) < 0 || lseek(to.fd, end, SEEK_SET) < 0)
      return HoleStep::Failed;
    from.copiedTo = end;
    skipped = static_cast<std::size_t>(end - at);
    if (data >= 0) return HoleStep::Skipped;
  }
  if (data < 0) {
    if (ftruncate(to.fd, from.copiedTo) != 0) return HoleStep::Failed;
    return skipped > 0 ? HoleStep::Skipped : HoleStep::End;
  }
  off_t hole = lseek(from.fd, at, SEEK_HOLE);
  if (hole < 0 || lseek(from.fd, at, SEEK_SET) < 0) return HoleStep::Failed;
  if (hole > at && static_cast<std::uint64_t>(hole - at) < wanted)
    wanted = static_cast<std::size_t>(hole - at);
  return HoleStep::Data;
}

}  // namespace

int RefuseCreate(const ResolvedPath& resolved) {
  DriveKind kind = resolved.drive->kind;
  if (kind == DriveKind::Cdrom || resolved.danglingLink) return DosError::AccessDenied;
  if (!resolved.exists && HoldsControlCharacter(resolved.hostName)) return DosError::AccessDenied;
  if (resolved.exists &&
      (!S_ISREG(resolved.status.st_mode) || IsReadOnlyFile(resolved.status, kind)))
    return DosError::AccessDenied;
  return DosError::None;
}

int Dos::Open(std::string_view path, OpenMode mode, DosFile& file) {
  if (file.IsOpen()) Close(file);
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (!resolved.exists) return DosError::FileNotFound;
  if (!S_ISREG(resolved.status.st_mode)) return DosError::AccessDenied;
  DriveKind kind = resolved.drive->kind;
  bool writing = mode != OpenMode::Read;
  if (writing && IsReadOnlyFile(resolved.status, kind)) return DosError::AccessDenied;
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  struct stat status;
  int fd = OpenRegular(resolved, flags, status);
  if (fd < 0)
    return DosErrorFromErrno(errno, kind, writing ? DosOperation::Write : DosOperation::Read);
  file = DosFile{};
  file.fd = fd;
  file.timeAtOpen = status.st_mtim;
  file.modeAtOpen = status.st_mode & 07777;
  file.sizeAtOpen = status.st_size;
  file.hasHoles = status.st_blocks * 512 < status.st_size;
  file.kind = kind;
  file.readable = mode != OpenMode::Write;
  file.writable = writing;
  return DosError::None;
}

int Dos::Create(std::string_view path, DosFile& file) {
  if (file.IsOpen()) Close(file);
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (int error = RefuseCreate(resolved)) return error;
  DriveKind kind = resolved.drive->kind;
  int fd = -1;
  if (!resolved.exists) {
    // A name that is not there is made exclusively: what opens is then a new regular file and
    // needs no look; an entry that appeared meanwhile is opened as any existing one.
    fd = open(resolved.target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) return DosErrorFromErrno(errno, kind, DosOperation::Write);
  }
  if (fd < 0) {
    struct stat status;
    fd = OpenRegular(resolved, O_RDWR | O_CREAT | O_TRUNC, status);
    if (fd < 0) return DosErrorFromErrno(errno, kind, DosOperation::Write);
  }
  if (!resolved.exists) listings_->NoteEntryMade(resolved.parent, resolved.hostName);
  file = DosFile{};
  file.fd = fd;
  file.kind = kind;
  file.readable = file.writable = true;
  return DosError::None;
}

int Dos::Read(DosFile& file, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (!file.IsOpen()) return DosError::InvalidHandle;
  if (!file.readable) return DosError::AccessDenied;
  BeforeHostCall();
  char* out = static_cast<char*>(buffer);
  while (got < count && file.textPos < file.textBuffer.size())
    out[got++] = file.textBuffer[file.textPos++];
  while (got < count) {
    ssize_t n = read(file.fd, out + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return got > 0 ? DosError::None : DosErrorFromErrno(errno, file.kind, DosOperation::Read);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return DosError::None;
}

int Dos::Write(DosFile& file, const void* buffer, std::size_t count, std::size_t& written) {
  written = 0;
  if (!file.IsOpen()) return DosError::InvalidHandle;
  if (!file.writable) return DosError::AccessDenied;
  BeforeHostCall();
  DropReadAhead(file);
  file.timeAtOpen.reset();
  const char* in = static_cast<const char*>(buffer);
  while (written < count) {
    ssize_t n = write(file.fd, in + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A full disk shows as a short count, as on DOS.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || written > 0) break;
      return DosErrorFromErrno(errno, file.kind, DosOperation::Write);
    }
    if (n == 0) break;
    written += static_cast<std::size_t>(n);
  }
  return DosError::None;
}

int Dos::CopyBlock(DosFile& from, DosFile& to, std::span<std::uint8_t> buffer, std::size_t& got,
                   std::size_t& written) {
  got = written = 0;
  if (!from.IsOpen() || !to.IsOpen()) return DosError::InvalidHandle;
  if (!from.readable || !to.writable) return DosError::AccessDenied;
  BeforeHostCall();
  to.timeAtOpen.reset();
  std::size_t wanted = buffer.size();
  if (from.textPos == from.textBuffer.size()) {
    DropReadAhead(from);
    DropReadAhead(to);
    if (from.hasHoles) {
      switch (SkipHole(from, to, wanted, got)) {
        case HoleStep::Skipped:
          written = got;
          return DosError::None;
        case HoleStep::End:
          return DosError::None;
        case HoleStep::Failed:
          return DosErrorFromErrno(errno, to.kind, DosOperation::Write);
        case HoleStep::Data:
          break;
      }
    }
    ssize_t n;
    do {
      n = copy_file_range(from.fd, nullptr, to.fd, nullptr, wanted, 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
      from.movedByKernel = true;
      from.copiedTo += n;
      got = written = static_cast<std::size_t>(n);
      return DosError::None;
    }
    // 0 from a file the kernel has moved bytes of is its end. Otherwise it is the end, or a file
    // the kernel cannot move (as may be any error, a full disk included): the buffer tells which,
    // and counts a short write.
    if (n == 0 && from.movedByKernel) return DosError::None;
  }
  if (int error = Read(from, buffer.data(), wanted, got)) return error;
  from.copiedTo += static_cast<std::int64_t>(got);
  if (got == 0) return DosError::None;
  return Write(to, buffer.data(), got, written);
}

int Dos::GetFTime(DosFile& file, FileTime& time) {
  time = FileTime{};
  if (!file.IsOpen()) return DosError::InvalidHandle;
  // As on DOS, a handle tells the time its file had when opened until it writes to it.
  timespec modified;
  if (file.timeAtOpen) {
    modified = *file.timeAtOpen;
  } else {
    struct stat status;
    if (fstat(file.fd, &status) != 0)
      return DosErrorFromErrno(errno, file.kind, DosOperation::Read);
    modified = status.st_mtim;
  }
  time.seconds = modified.tv_sec;
  time.nanoseconds = static_cast<std::int32_t>(modified.tv_nsec);
  return DosError::None;
}

int Dos::SetFTime(DosFile& file, FileTime time) {
  if (!file.IsOpen()) return DosError::InvalidHandle;
  if (file.kind == DriveKind::Cdrom) return DosError::AccessDenied;
  std::int32_t nanoseconds = time.nanoseconds;
  if (nanoseconds < 0) nanoseconds = 0;
  if (nanoseconds > 999999999) nanoseconds = 999999999;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(time.seconds);
  times[1].tv_nsec = nanoseconds;
  file.timeAtOpen.reset();
  if (futimens(file.fd, times) != 0)
    return DosErrorFromErrno(errno, file.kind, DosOperation::Write);
  return DosError::None;
}

int Dos::Close(DosFile& file) {
  if (!file.IsOpen()) return DosError::InvalidHandle;
  BeforeHostCall();
  int result = close(file.fd);
  int errorNumber = errno;
  DriveKind kind = file.kind;
  file = DosFile{};
  if (result != 0 && errorNumber != EINTR)
    return DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
  return DosError::None;
}

int Dos::Erase(std::string_view path) {
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (!resolved.exists && !resolved.danglingLink) return DosError::FileNotFound;
  DriveKind kind = resolved.drive->kind;
  if (kind == DriveKind::Cdrom) return DosError::AccessDenied;
  if (resolved.exists &&
      (S_ISDIR(resolved.status.st_mode) || IsReadOnlyFile(resolved.status, kind)))
    return DosError::AccessDenied;
  const bool listingChecked = listings_->LookedUp(resolved.parent);
  const int result = unlink(resolved.entry.c_str());
  const int errorNumber = errno;
  listings_->NoteEntriesChanged(resolved.parent, result == 0 ? resolved.hostName : std::string(),
                                "", listingChecked && result == 0);
  if (result != 0) return DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
  return DosError::None;
}

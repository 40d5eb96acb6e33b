// DOS attributes over host files: read-only from the owner's write bit, hidden from a leading dot,
// and the bits DOS keeps that the host has no place for in the user.DOSATTRIB extended attribute.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/dos/resolve.h"

namespace {

// Builds the DOS attribute byte of a host entry from its stored value, its mode bits and its name,
// and splits such a byte up again to set it. GetFAttr resolves the path and leaves the merging to
// AttributesOf, which reads the stored value through ParseStoredAttributes. SetFAttr works the
// other way, through WriteStoredAttributes and chmod, and leaves out whichever of the two would
// change nothing.
constexpr std::uint8_t StoredBits =
    DosAttr::ReadOnly | DosAttr::Hidden | DosAttr::System | DosAttr::Archive;
constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// The caller must have checked that at + count lies within bytes. The cast to unsigned char keeps
// a byte such as 0x80 from being sign-extended over the higher bits.
std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// What an entry without a stored value counts as having. The write paths compare against it to
// avoid storing what a reader would assume anyway.
std::uint8_t DefaultStoredBits(bool directory) {
  return directory ? 0 : DosAttr::Archive;
}

}  // namespace

std::optional<std::uint8_t> ParseStoredAttributes(std::string_view value) {
  if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    std::uint32_t bits = 0;
    std::size_t digits = 0;
    // Eight digits fill the 32 bits, so nothing is shifted out. Reading stops at the first
    // character that is not a hex digit: "0x21" gives 33, ReadOnly and Archive, while "0x" alone
    // gives nothing.
    for (std::size_t i = 2; i < value.size() && digits < 8; ++i, ++digits) {
      char c = value[i];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) break;
      bits = bits << 4 | static_cast<std::uint32_t>(digit);
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint8_t>(bits & DosAttr::AnyFile);
  }
  // The file server's form: a string (empty for versions 4 and 5), a 16-bit version, the same
  // again as the level, alignment to 4 bytes, then valid flags and the attributes (32 bits each).
  std::size_t end = value.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  std::size_t header = end + 1;
  if (header + 4 > value.size()) return std::nullopt;
  std::uint32_t version = LittleEndian(value, header, 2);
  std::uint32_t level = LittleEndian(value, header + 2, 2);
  // Rounds up to a multiple of 4: with an empty string header is 1, the two version words end at 5
  // and body is 8, so the value needs at least 16 bytes.
  std::size_t body = (header + 4 + 3) / 4 * 4;
  if ((version != 4 && version != 5) || level != version || body + 8 > value.size())
    return std::nullopt;
  constexpr std::uint32_t AttributesValid = 1;
  if (!(LittleEndian(value, body, 4) & AttributesValid)) return std::nullopt;
  return static_cast<std::uint8_t>(LittleEndian(value, body + 4, 4) & DosAttr::AnyFile);
}

std::optional<std::uint8_t> ReadStoredAttributes(const std::string& hostPath) {
  char buffer[256];
  ssize_t length = getxattr(hostPath.c_str(), StoredAttributesName, buffer, sizeof buffer);
  // A value longer than the buffer also fails here, and so counts as nothing stored.
  if (length < 0) return std::nullopt;
  return ParseStoredAttributes(std::string_view(buffer, static_cast<std::size_t>(length)));
}

namespace {

// The stored form of the bits: the text "0x%x".
struct StoredText {
  explicit StoredText(std::uint8_t bits)
      : length(static_cast<std::size_t>(
            std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits)))) {}
  // The longest text, "0xff", takes 5 bytes with its terminator, which length leaves out and which
  // is therefore not stored.
  char text[8];
  std::size_t length;
};

}  // namespace

int WriteStoredAttributes(const std::string& hostPath, std::uint8_t bits) {
  StoredText value(bits);
  if (setxattr(hostPath.c_str(), StoredAttributesName, value.text, value.length, 0) == 0) return 0;
  // A file system without extended attributes counts as success: the bits are dropped silently.
  // Other failures come back as a host errno, not a DOS error.
  return errno == ENOTSUP ? 0 : errno;
}

int WriteStoredAttributesTo(int fd, std::uint8_t bits) {
  StoredText value(bits);
  if (fsetxattr(fd, StoredAttributesName, value.text, value.length, 0) == 0) return 0;
  return errno == ENOTSUP ? 0 : errno;
}

std::uint8_t StoredFileBits(std::uint8_t attr) {
  return attr & StoredBits & ~DosAttr::ReadOnly;
}

// Zero needs storing too, since a file with no stored value reads back as Archive.
bool FileBitsNeedStoring(std::uint8_t bits) {
  return bits != DefaultStoredBits(false);
}

bool IsReadOnlyFile(const struct stat& status, DriveKind kind) {
  return !S_ISDIR(status.st_mode) && (kind == DriveKind::Cdrom || !(status.st_mode & S_IWUSR));
}

std::uint8_t AttributesOf(const std::string& hostPath, const struct stat& status,
                          std::string_view hostName, DriveKind kind) {
  bool directory = S_ISDIR(status.st_mode);
  auto stored = ReadStoredAttributes(hostPath);
  std::uint8_t attr = stored ? *stored & StoredBits : DefaultStoredBits(directory);
  if (directory) {
    attr |= DosAttr::Directory;
  } else {
    // The host's mode decides for a file, so a ReadOnly bit in its stored value is ignored.
    attr &= static_cast<std::uint8_t>(~DosAttr::ReadOnly);
    if (IsReadOnlyFile(status, kind)) attr |= DosAttr::ReadOnly;
  }
  // The dot wins over a stored value without Hidden.
  if (!hostName.empty() && hostName[0] == '.') attr |= DosAttr::Hidden;
  return attr;
}

int Dos::GetFAttr(std::string_view path, std::uint8_t& attr) {
  attr = 0;
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (!resolved.exists) return DosError::FileNotFound;
  attr = AttributesOf(resolved.target, resolved.status, resolved.hostName, resolved.drive->kind);
  return DosError::None;
}

int Dos::SetFAttr(std::string_view path, std::uint8_t attr) {
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (!resolved.exists) return DosError::FileNotFound;
  const struct stat& status = resolved.status;
  bool directory = S_ISDIR(status.st_mode);
  if (resolved.drive->kind == DriveKind::Cdrom || resolved.isRoot || (attr & DosAttr::VolumeId) ||
      (!directory && (attr & DosAttr::Directory)))
    return DosError::AccessDenied;
  DriveKind kind = resolved.drive->kind;
  const std::string& host = resolved.target;
  // A file's read-only bit lives in its mode; a directory's only in the stored bits.
  std::uint8_t bits = attr & (directory ? StoredBits : StoredBits & ~DosAttr::ReadOnly);

  auto stored = ReadStoredAttributes(host);
  // A directory's value is stored with the Directory bit, so the comparison includes it.
  bool storeBits = stored ? *stored != (bits | (directory ? DosAttr::Directory : 0))
                          : bits != DefaultStoredBits(directory);
  if (directory) {
    if (!storeBits) return DosError::None;
    int errorNumber = WriteStoredAttributes(host, bits | DosAttr::Directory);
    return errorNumber ? DosErrorFromErrno(errorNumber, kind, DosOperation::Write) : 0;
  }

  mode_t mode = status.st_mode & 07777;
  // Setting ReadOnly takes write permission from all, clearing it gives it back to the owner
  // alone: 0666 becomes 0444, then 0644.
  mode_t wanted = (attr & DosAttr::ReadOnly) ? mode & ~WriteBits : mode | S_IWUSR;
  if (storeBits) {
    // Extended attributes of a file need write permission, so the bits go on before it is taken.
    if (!(mode & S_IWUSR) && chmod(host.c_str(), mode | S_IWUSR) != 0)
      return DosErrorFromErrno(errno, kind, DosOperation::Write);
    int errorNumber = WriteStoredAttributes(host, bits);
    if (errorNumber) {
      if (!(mode & S_IWUSR)) chmod(host.c_str(), mode);
      return DosErrorFromErrno(errorNumber, kind, DosOperation::Write);
    }
    // Records the owner's write bit as set, so that the comparison below takes it away again when
    // ReadOnly is wanted.
    mode = mode | S_IWUSR;
  }
  if (wanted != mode && chmod(host.c_str(), wanted) != 0)
    return DosErrorFromErrno(errno, kind, DosOperation::Write);
  return DosError::None;
}

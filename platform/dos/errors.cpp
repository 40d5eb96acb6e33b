// The one mapping from host errors to DOS error numbers.
#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/dos/dos.h"

namespace {

// The host errors whose DOS number depends on nothing else.
struct ErrnoEntry {
  int error;
  int dosError;
};
constexpr std::array<ErrnoEntry, 26> PlainErrors = {{
    {ENOTDIR, DosError::PathNotFound},     {ENAMETOOLONG, DosError::PathNotFound},
    {ELOOP, DosError::PathNotFound},       {EACCES, DosError::AccessDenied},
    {EPERM, DosError::AccessDenied},       {EISDIR, DosError::AccessDenied},
    {ETXTBSY, DosError::AccessDenied},     {EBUSY, DosError::AccessDenied},
    {ENOTEMPTY, DosError::AccessDenied},   {EEXIST, DosError::AccessDenied},
    {EMFILE, DosError::TooManyOpenFiles},  {ENFILE, DosError::TooManyOpenFiles},
    {EBADF, DosError::InvalidHandle},      {EXDEV, DosError::NotSameDevice},
    {ENOSPC, DosError::DiskWriteError},    {EDQUOT, DosError::DiskWriteError},
    {EFBIG, DosError::DiskWriteError},     {ENOMEDIUM, DosError::DriveNotReady},
    {ENXIO, DosError::DriveNotReady},      {ENODEV, DosError::DriveNotReady},
    {ESTALE, DosError::DriveNotReady},     {ENOTCONN, DosError::DriveNotReady},
    {ETIMEDOUT, DosError::DriveNotReady},  {EHOSTDOWN, DosError::DriveNotReady},
    {EMEDIUMTYPE, DosError::UnknownMedia}, {0, DosError::None},
}};

// An I/O error is a write or a read fault by what was being done.
int IoErrorFor(DosOperation operation) {
  switch (operation) {
    case DosOperation::Write:
    case DosOperation::MakeDirectory:
      return DosError::WriteFault;
    case DosOperation::Read:
    case DosOperation::Lookup:
      return DosError::ReadFault;
    case DosOperation::Other:
      break;
  }
  return DosError::GeneralFailure;
}

}  // namespace

int DosErrorFromErrno(int error, DriveKind kind, DosOperation operation) {
  switch (error) {
    case ENOENT:
      return operation == DosOperation::MakeDirectory ? DosError::PathNotFound
                                                      : DosError::FileNotFound;
    case EROFS:
      return kind == DriveKind::Removable || kind == DriveKind::Cdrom ? DosError::WriteProtected
                                                                      : DosError::AccessDenied;
    case EIO:
      return IoErrorFor(operation);
    default:
      break;
  }
  const auto found =
      std::find_if(PlainErrors.begin(), PlainErrors.end(),
                   [error](const ErrnoEntry& entry) { return entry.error == error; });
  return found == PlainErrors.end() ? DosError::GeneralFailure : found->dosError;
}

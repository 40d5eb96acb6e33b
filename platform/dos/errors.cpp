// The one mapping from host errors to DOS error numbers.
#include <cerrno>

#include "platform/dos/dos.h"

// The errno value alone decides most results; only ENOENT and EIO also look at the operation, and
// EROFS at the drive kind. An errno not listed becomes GeneralFailure, so a failure never comes
// back as None.
int DosErrorFromErrno(int error, DriveKind kind, DosOperation operation) {
  switch (error) {
    case 0:
      return DosError::None;
    case ENOENT:
      // Making a directory gives ENOENT when a directory above the new one is missing, so the path
      // is at fault, not the name.
      return operation == DosOperation::MakeDirectory ? DosError::PathNotFound
                                                      : DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ENOTEMPTY:
    case EEXIST:
      return DosError::AccessDenied;
    case EROFS:
      return kind == DriveKind::Removable || kind == DriveKind::Cdrom ? DosError::WriteProtected
                                                                      : DosError::AccessDenied;
    case EMFILE:
    case ENFILE:
      return DosError::TooManyOpenFiles;
    case EBADF:
      return DosError::InvalidHandle;
    case EXDEV:
      return DosError::NotSameDevice;
    // Dos::Write turns these three into a short count itself, so they arrive here from calls such
    // as Create or Close.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::DiskWriteError;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
      return DosError::DriveNotReady;
    case EMEDIUMTYPE:
      return DosError::UnknownMedia;
    case EIO:
      // EIO does not tell the direction of the transfer; Other leaves the inner switch for
      // GeneralFailure.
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
    default:
      return DosError::GeneralFailure;
  }
}

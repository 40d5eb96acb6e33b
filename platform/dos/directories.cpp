// Making directories.
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "platform/dos/resolve.h"

// Creates the directory under the host path that Resolve found, once the refusals are past. The
// errno of mkdir is saved before Forget, which could overwrite it and runs even when mkdir failed.
int Dos::MkDir(std::string_view path) {
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (resolved.exists || resolved.danglingLink || resolved.drive->kind == DriveKind::Cdrom ||
      HoldsControlCharacter(resolved.hostName))
    return DosError::AccessDenied;
  const int result = mkdir(resolved.entry.c_str(), 0777);
  const int errorNumber = errno;
  listings_->Forget();
  if (result != 0)
    return DosErrorFromErrno(errorNumber, resolved.drive->kind, DosOperation::MakeDirectory);
  return DosError::None;
}

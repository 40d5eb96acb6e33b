// The installer's two checks of the machine: the version of the CD-ROM extensions, and whether a
// drive and directory can be reached before anything is written there.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/short_text.h"

struct Context;

// Major and minor version of the CD-ROM extensions (2.21 is 2, 21); 0.0 when they do not answer.
struct CdDriverVersion {
  std::uint8_t Major = 0, Minor = 0;
};

// The outcome of the last CheckDrivePath, kept until the next one.
struct DriveCheckResult {
  bool Failed = false;
  int LastError = 0;  // the error number of the failed change of directory; 0 after success
};

struct CdCheckState {
  CdDriverVersion Version;
  DriveCheckResult DriveCheck;
};

// Asks the CD-ROM extensions for their version, keeps it, and writes it as a line to the standard
// output, after a line about old versions when there is no answer.
void QueryCdDriverVersion(Context& cx, CdCheckState& checks);

// The text that explains a failed change of directory.
std::string_view DrivePathErrorText(int error);
// The directory a drive check changes to: a bare drive ("A:") means its root.
ShortText<80> DrivePathTarget(std::string_view path);
// Makes the path (its first 79 characters) the current drive and directory while a notice is
// shown. On failure it puts the current directory back and says why in an alert box.
void CheckDrivePath(Context& cx, CdCheckState& checks, std::string_view path);

// Copying every file of the source directory into the installation directory, with a progress
// window and a question before an existing file is replaced.
#pragma once

#include <string_view>

#include "platform/short_text.h"

#include "setup/transfer.h"

struct Setup;

// Copies every normal, read-only, archive and system file of SourceDirectory into
// InstallDirectory, removes vor_.cfg from there, and makes the root of the installation drive the
// current directory.
void CopyAllFiles(Setup& sx);
// Copies one file; an existing target is replaced only after the user agreed or chose CopyAll.
CopyResult CopyOneFile(Setup& sx, std::string_view source, std::string_view target,
                       bool sourceIsCdrom);
// Rows 11 and 13 of the progress window after a file: its shortened source and target when it was
// copied, "skip file" when the user kept the existing target, blank otherwise.
void ShowProgress(Setup& sx, CopyResult result, std::string_view source, std::string_view target);
// A path shortened to fit the progress window's rows.
ShortText<79> ProgressPath(std::string_view path);

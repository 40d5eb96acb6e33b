// Copying every file of the source directory into the installation directory, with a progress
// window and a question before an existing file is replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/short_text.h"

#include "setup/transfer.h"

struct Setup;

// Copies every normal, read-only, archive and system file of SourceDirectory into
// InstallDirectory, removes vor_.cfg from there, and makes the root of the installation drive the
// current directory. Before the first file it compares the space the copy needs with the space
// free there and asks whether to go on when it is short. Files that cannot be copied, and entries
// that are no regular files, are counted and named for the closing summary.
void CopyAllFiles(Setup& sx);
// Copies one file; an existing target is replaced only after the user agreed or chose CopyAll.
// The source's attributes, when the search that found it gave them, spare reading them again.
CopyResult CopyOneFile(Setup& sx, std::string_view source, std::string_view target,
                       bool sourceIsCdrom, std::optional<std::uint8_t> sourceAttributes = {});
// Rows 11 and 13 of the progress window after a file: its shortened source and target when it was
// copied, "skip file" when the user kept the existing target, blank otherwise.
void ShowProgress(Setup& sx, CopyResult result, std::string_view source, std::string_view target);
// A path shortened to fit the progress window's rows.
ShortText<79> ProgressPath(std::string_view path);
// Why a file could not be copied, from the DOS error of the failed step (0: the disk took fewer
// bytes than it was given).
std::string CopyErrorText(int error);
// A number of bytes as the space question shows it: "900 bytes", "96 KB", "1.5 MB", "2.0 GB".
std::string SpaceText(std::uint64_t bytes);

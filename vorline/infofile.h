// The info-file list and lookup behind Get Dir_Info: the names of description files read from
// VOR_SCAN.DAT beside the program, the search for one in the directory and, on request, the
// directories above it, and the line the user picks from it in the text viewer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/short_text.h"
#include "vorline/main.h"

inline constexpr std::string_view ScanFileName = "VOR_SCAN.DAT";
// Tried before the names of the list.
inline constexpr std::string_view PreferredInfoFile = "file_id.diz";
inline constexpr std::size_t MaxInfoFiles = 29;

struct InfoFileList {
  std::array<ShortText<12>, MaxInfoFiles> Names;  // in the order of the file
  std::uint8_t Count = 0;
};

// The 23 lines VOR_SCAN.DAT is created with, each ended by CR LF.
std::string_view DefaultScanFileText();

// directory + separator + name, or nothing when that does not fit in 79 characters: a cut name
// would read or write another file.
std::optional<ShortText<79>> JoinDosPath(std::string_view directory, std::string_view separator,
                                         std::string_view name);

// Creates VOR_SCAN.DAT with the default lines when the program directory has none; silent when
// it cannot be written (or the name does not fit in 79 characters).
void WriteDefaultScanFile(Vorline& vx);
// WriteDefaultScanFile, then the names of VOR_SCAN.DAT: up to 29, each cut to 12 characters,
// lines that begin with ";" skipped. A program outside every drive uses the default names and
// writes nothing.
void LoadInfoFileList(Vorline& vx, InfoFileList& list);
// The search in one directory: the preferred name, else the list from its second name on. Sets
// FoundName (the last name tried when none exists) and tells whether that file exists.
bool SearchInfoFile(Vorline& vx, const InfoFileList& list, std::string_view directory);
// The search from SearchDirectory upwards, asking before each step up; leaves SearchDirectory
// where it ended and gives it back.
ShortText<79> FindInfoFile(Vorline& vx);
// Get Dir_Info: finds an info file, shows it, and gives back the part of the picked line the user
// saw from the window's left edge on; empty when nothing was picked.
ShortText<255> PickInfoLine(Vorline& vx);

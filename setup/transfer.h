// Copying one file's bytes, date, time and attributes onto a target that does not exist (or is
// to be replaced): the part of the installer's copy that asks nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct Context;

// How the copy of one file ended; the numbers are the ones the progress window tells apart.
enum class CopyResult : std::uint8_t {
  Copied = 0,        // copied completely
  SameName = 1,      // source and target are the same text; nothing done
  OpenFailed = 2,    // the source could not be opened
  CreateFailed = 3,  // the target could not be created
  Incomplete = 4,    // not all bytes reached the target (a full disk); the target is removed
  Skipped = 5,       // the user chose to keep an existing target
};

// Size of the one buffer every file is copied through, chosen with bench/copy: smaller blocks
// cost more the smaller they are (2048-byte blocks take twice as long), larger ones gain nothing.
inline constexpr std::size_t CopyBlockSize = 256 * 1024;

// Copies the source onto the target in blocks through the buffer and gives the target the
// source's date and time and attributes: archive only from a CD-ROM, otherwise the source's own.
// The source is only read, so its attributes never change. A target that did not receive every
// byte (a full disk, a read or write error, a failed close) is removed, never left looking
// complete. The screen is presented while a large file copies, about 30 times a second.
CopyResult TransferFile(Context& cx, std::string_view source, std::string_view target,
                        bool sourceIsCdrom, std::span<std::uint8_t> buffer);

// Copying one file's bytes, date, time and attributes onto its target, which it replaces whole:
// the part of the installer's copy that asks nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

struct Context;

// How the copy of one file ended; the numbers are the ones the progress window tells apart.
enum class CopyResult : std::uint8_t {
  Copied = 0,        // copied completely
  SameName = 1,      // source and target are the same text; nothing done
  OpenFailed = 2,    // the source could not be opened
  CreateFailed = 3,  // the target could not be created
  Incomplete = 4,    // not all bytes reached the target (a full disk); the target is as it was
  Skipped = 5,       // the user chose to keep an existing target
};

// Size of the one buffer every file is copied through, chosen with bench/copy: smaller blocks
// cost more the smaller they are (2048-byte blocks take twice as long), larger ones gain nothing.
inline constexpr std::size_t CopyBlockSize = 256 * 1024;

// What a caller may tell TransferFile beyond the paths, and what it tells back.
struct TransferDetails {
  // The source's attributes as the directory search that found it gave them; read when not given.
  std::optional<std::uint8_t> sourceAttributes;
  // Called after each block with the bytes copied so far and the source's size.
  std::function<void(std::int64_t copied, std::int64_t size)> progress;
  // Out: the DOS error behind a failure; 0 for a copy that ended short without one (a full disk).
  int error = 0;
};

// Copies the source in blocks through the buffer into a new file beside the target, gives it the
// source's date and time and attributes (archive only from a CD-ROM, otherwise the source's own)
// and only then lets it take the target's place: an existing target, read-only or not, is at
// every moment the old file or the complete new one, and a copy that fails (a full disk, a read
// or write error, a failed close) leaves it as it was and nothing else behind. The source is only
// read, so its attributes never change. The screen is presented while a large file copies, about
// 30 times a second.
CopyResult TransferFile(Context& cx, std::string_view source, std::string_view target,
                        bool sourceIsCdrom, std::span<std::uint8_t> buffer,
                        TransferDetails* details = nullptr);

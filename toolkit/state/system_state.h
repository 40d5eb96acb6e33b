// The system services' records: the drive table and the module's own state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Classification of the drives, made once at start. Index i stands for drive letter A + i; index
// 26 is one beyond Z and never gets an entry. Unclassified entries hold '0'.
struct DriveTable {
  static constexpr std::size_t Size = 27;
  static constexpr char Unclassified = '0';
  static constexpr std::array<char, Size> Empty() {
    std::array<char, Size> table{};
    table.fill(Unclassified);
    return table;
  }

  std::array<char, Size> DriveLetters = Empty();  // 'A' + i once classified
  std::array<char, Size> DriveKinds = Empty();    // one of the DriveKindLetter letters below
};

// The letters of DriveTable::DriveKinds.
namespace DriveKindLetter {
constexpr char Cdrom = 'C';     // CD-ROM drive known to the CD-ROM extensions
constexpr char Fixed = 'H';     // fixed disk, RAM disk and other fixed block devices
constexpr char Floppy = 'F';    // floppy or other removable-media drive
constexpr char Redirect = 'R';  // both IOCTL queries answer 1: typically a network drive
}  // namespace DriveKindLetter

struct SystemState {
  DriveTable Drives;
  bool Overwrite = false;  // edit lines overwrite instead of inserting; follows the cursor
  int ExtraRows = 0;       // row offset of forms on tall screens: 0 at 25 rows, else 10
};

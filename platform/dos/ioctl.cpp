// IOCTL 4408h (is the medium removable?) and 440Eh (logical drive map) over the drive kinds.
#include "platform/dos/dos.h"

void Dos::Ioctl(std::uint16_t function, std::uint8_t bl, std::uint16_t& ax, bool& carry) const {
  auto fail = [&](int error) {
    ax = static_cast<std::uint16_t>(error);
    carry = true;
  };
  if (function != 0x4408 && function != 0x440E) return fail(DosError::InvalidFunction);
  // BL 0 is the current drive, 1 is A:.
  int number = bl == 0 ? currentDrive_ + 1 : bl;
  if (number < 1 || number > 26) return fail(DosError::InvalidDrive);
  const Drive* drive = FindDrive(static_cast<char>('A' + number - 1));
  if (!drive) return fail(DosError::InvalidDrive);
  // CD-ROM and network drives are redirected drives, which take neither call.
  if (drive->kind == DriveKind::Cdrom || drive->kind == DriveKind::Network)
    return fail(DosError::InvalidFunction);
  carry = false;
  if (function == 0x4408)
    ax = drive->kind == DriveKind::Fixed ? 1 : 0;
  else
    ax = 0;  // one logical drive for the device
}

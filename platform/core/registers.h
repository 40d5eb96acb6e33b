// The processor registers of one software-interrupt call, as the PC's BIOS, DOS, mouse driver and
// CD-ROM extensions take and return them.
#pragma once

#include <cstdint>

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  bool carry = false;
  bool zero = false;  // the zero flag: int 16h 01h sets it when no key is waiting

  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx & 0xFF); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t cl() const { return static_cast<std::uint8_t>(cx & 0xFF); }
  std::uint8_t ch() const { return static_cast<std::uint8_t>(cx >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(dx & 0xFF); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(dx >> 8); }
  static std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
  }
};

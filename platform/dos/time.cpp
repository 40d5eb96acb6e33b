// DOS's packed date and time.
#include <ctime>

#include "platform/dos/dos.h"

std::uint32_t PackDosTime(FileTime time) {
  std::time_t seconds = static_cast<std::time_t>(time.seconds);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  int year = local.tm_year + 1900;
  // DOS dates run from 1980 to 2107; times outside that range take the nearest end.
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1 January 1980, 00:00:00
  if (year > 2107) {
    return (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
  }
  auto date =
      static_cast<std::uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  auto clock =
      static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | clock;
}

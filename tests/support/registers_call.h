// One software interrupt on the test machine's PC, with the registers built in one line.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/registers.h"

inline Registers Call(Pc& pc, std::uint8_t number, std::uint16_t ax, std::uint16_t bx = 0,
                      std::uint16_t cx = 0, std::uint16_t dx = 0) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  pc.Interrupt(number, r);
  return r;
}

// The BIOS keyboard buffer (int 16h).
#pragma once

#include <cstdint>
#include <deque>

#include "platform/console.h"

struct Pc;

class KeyboardBuffer {
 public:
  explicit KeyboardBuffer(Pc& pc) : pc_(pc) {}

 private:
  Pc& pc_;
  std::deque<KeyStroke> keys_;
};

// The mouse driver (int 33h functions 0, 1, 2, 3, 4, 8) over the console's mouse reports.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/console.h"
#include "platform/registers.h"

struct Pc;

class MouseDriver {
 public:
  explicit MouseDriver(Pc& pc) : pc_(pc) {}

 private:
  Pc& pc_;
};

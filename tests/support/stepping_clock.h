// A clock that moves on by a fixed step each time it is read, as if every piece of work between two
// looks at it took that long: for tests of what a program shows while it works without waiting.
#pragma once

#include <cstdint>

#include "platform/core/clock.h"

class SteppingClock final : public Clock {
 public:
  explicit SteppingClock(std::uint64_t stepMs) : stepMs_(stepMs) {}
  TimeOfDay Now() override { return TimeOfDay{12, 0, 0, 0}; }
  std::uint64_t MonotonicMs() override { return ms_ += stepMs_; }
  void Sleep(int milliseconds) override { ms_ += static_cast<std::uint64_t>(milliseconds); }

 private:
  std::uint64_t stepMs_;
  std::uint64_t ms_ = 0;
};

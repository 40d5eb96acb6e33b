// The clock seam: the host's local time of day, or a virtual clock that a test moves.
#pragma once

#include <cstdint>

struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

// Hundredths of a second in a day: a time of day in hundredths wraps to 0 there.
inline constexpr std::uint32_t HundredthsPerDay = 24u * 60 * 60 * 100;

// The host's monotonic clock in milliseconds.
std::uint64_t HostMonotonicMs();

class Clock {
 public:
  virtual ~Clock() = default;
  // Local time of day.
  virtual TimeOfDay Now() = 0;
  // Monotonic milliseconds, for timeouts.
  virtual std::uint64_t MonotonicMs() = 0;
  // The same clock where being a few milliseconds behind does not matter (the pace of frames),
  // for a fraction of the cost where the host has a cheaper clock for that.
  virtual std::uint64_t CoarseMonotonicMs() { return MonotonicMs(); }
  // Sleeps (the virtual clock advances instead).
  virtual void Sleep(int milliseconds) = 0;
};

class HostClock final : public Clock {
 public:
  TimeOfDay Now() override;
  std::uint64_t MonotonicMs() override;
  // Up to a clock tick of the kernel (a few milliseconds) behind, and never ahead.
  std::uint64_t CoarseMonotonicMs() override;
  void Sleep(int milliseconds) override;
};

// A clock that only moves when told to, or when something sleeps on it.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(std::uint32_t startHundredths = 12 * 360000)
      : hundredths_(startHundredths) {}
  TimeOfDay Now() override;
  std::uint64_t MonotonicMs() override { return elapsedMs_; }
  void Sleep(int milliseconds) override { Advance(milliseconds); }
  // Moves time on; the time of day wraps at midnight.
  void Advance(int milliseconds);
  void SetTimeOfDay(std::uint32_t hundredths) { hundredths_ = hundredths % 8640000; }

 private:
  std::uint32_t hundredths_;
  int subHundredthMs_ = 0;
  std::uint64_t elapsedMs_ = 0;
};

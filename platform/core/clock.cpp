/*
 * Reads host time from the POSIX clocks and keeps simulated time in counters. The wall clock can
 * jump, so elapsed time comes from monotonic clocks. Advance moves the virtual time of day and
 * elapsed count together.
 */
#include "platform/core/clock.h"

#include <time.h>

TimeOfDay HostClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10000000)};
}

std::uint64_t HostMonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

std::uint64_t HostClock::MonotonicMs() {
  return HostMonotonicMs();
}

std::uint64_t HostClock::CoarseMonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

void HostClock::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec span{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal cuts nanosleep short and leaves the remaining time in span, so the loop sleeps only
  // the rest.
  while (nanosleep(&span, &span) != 0) {
  }
}

TimeOfDay VirtualClock::Now() {
  std::uint32_t h = hundredths_;
  return {static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
          static_cast<int>(h / 100 % 60), static_cast<int>(h % 100)};
}

void VirtualClock::Advance(int milliseconds) {
  if (milliseconds <= 0) return;
  elapsedMs_ += static_cast<std::uint64_t>(milliseconds);
  // Carries the part below a hundredth over: steps of 5 and 7 ms add 0, then 1, and keep 2.
  int total = subHundredthMs_ + milliseconds;
  hundredths_ =
      static_cast<std::uint32_t>((hundredths_ + static_cast<std::uint64_t>(total / 10)) % 8640000);
  subHundredthMs_ = total % 10;
}

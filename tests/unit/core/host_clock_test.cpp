// The host clock's two monotonic readings: the coarse one, which paces frames, is the same clock
// at most a kernel tick behind and never ahead.
#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(HostClock, CoarseReadingIsTheSameClockAtMostATickBehind) {
  HostClock clock;
  constexpr std::uint64_t LongestTickMs = 10;  // a kernel of 100 Hz; more ticks are shorter
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t before = clock.MonotonicMs();
    const std::uint64_t coarse = clock.CoarseMonotonicMs();
    const std::uint64_t after = clock.MonotonicMs();
    ASSERT_LE(coarse, after);
    ASSERT_GE(coarse + LongestTickMs, before);
  }
}

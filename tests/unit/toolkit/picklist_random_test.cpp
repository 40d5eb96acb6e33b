// Random lines and random keys and clicks: the list keeps its invariants and its frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/pick_list_workout.h"

TEST(PickListRandomInput, KeepsItsPositionInsideTheListAndDrawsOnlyInItsFrame) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes(16 + random() % 200);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    EXPECT_EQ(pick_list_workout::Exercise(bytes.data(), bytes.size()), "") << "round " << round;
  }
}

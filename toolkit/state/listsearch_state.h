// The list search's records: the search modes and the text and mode kept for the whole run.
#pragma once

#include <cstdint>

#include "platform/core/short_text.h"

// How letters compare; 0 is what the finder gives when it was cancelled.
namespace SearchModes {
constexpr std::uint8_t Cancelled = 0, Always = 1, Exact = 2;
}  // namespace SearchModes

// Program-wide, so that a later list continues with the text and mode of an earlier one.
struct ListSearchState {
  ShortText<255> SearchText;
  std::uint8_t SearchMode = SearchModes::Always;
  std::uint8_t LastSearchMode = SearchModes::Always;  // mode of the last search that ran
};

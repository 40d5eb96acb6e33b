/*
 * Turns the memory setting into a byte count that must fill the whole text: "64K", a sign or an
 * overflowing number gives the error, while 0 passes.
 */
#include "platform/pc/memory_budget.h"

#include <charconv>

#include "platform/core/quoted_setting.h"

std::optional<std::size_t> MemoryBudget::ParseSetting(std::string_view value, std::string& error) {
  error.clear();
  std::size_t bytes = 0;
  auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), bytes);
  if (value.empty() || problem != std::errc() || end != value.data() + value.size()) {
    error = "VOR_MEMORY: " + QuotedSetting(value) + " is not a number of bytes";
    return std::nullopt;
  }
  return bytes;
}

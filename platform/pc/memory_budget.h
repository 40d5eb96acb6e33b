// The heap of the PC as the programs see it: one budget, debited by saved screen areas and stored
// text lines, whose remainder is the "largest free memory block".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class MemoryBudget {
 public:
  // Large enough by default that the text loader's line limit binds first.
  static constexpr std::size_t DefaultBytes = 64u * 1024 * 1024;

  explicit MemoryBudget(std::size_t bytes = DefaultBytes) : total_(bytes) {}
  // The setting VOR_MEMORY, a number of bytes; nothing and an error naming it when malformed.
  static std::optional<std::size_t> ParseSetting(std::string_view value, std::string& error);

  std::size_t LargestFreeBlock() const { return total_ - used_; }
  // Takes bytes from the budget; false (and nothing taken) when they are not there.
  bool Debit(std::size_t bytes) {
    if (bytes > LargestFreeBlock()) return false;
    used_ += bytes;
    return true;
  }
  void Credit(std::size_t bytes) { used_ = bytes > used_ ? 0 : used_ - bytes; }

 private:
  std::size_t total_;
  std::size_t used_ = 0;
};

// Arbitrary lines and arbitrary key and mouse input for a pick list; aborts when the list breaks
// its position invariants or draws outside its frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/pick_list_workout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string broken = pick_list_workout::Exercise(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "pick list: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}

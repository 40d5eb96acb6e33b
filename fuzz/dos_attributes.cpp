// Arbitrary values of the extended attribute that stores DOS attribute bits: aborts when a value
// gives bits outside the attribute byte's file bits, or when the text form written for a set of
// bits reads back as other bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/dos/resolve.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  if (auto bits = ParseStoredAttributes(value)) Check((*bits & ~DosAttr::AnyFile) == 0);
  if (size > 0) {
    const auto bits = static_cast<std::uint8_t>(data[0] & DosAttr::AnyFile);
    char text[8];
    const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
    Check(ParseStoredAttributes(std::string_view(text, static_cast<std::size_t>(length))) == bits);
  }
  return 0;
}

/*
 * Lets strtol mark where it stopped, so a value without digits and one like "80x" give nothing.
 */
#include "platform/core/environment.h"

#include <cstdlib>

std::optional<long> EnvironmentNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return std::nullopt;
  return value;
}

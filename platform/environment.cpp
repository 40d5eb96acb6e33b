/*
 * Parses an environment variable as a long, treating overflow like absence.
 */
#include "platform/environment.h"

#include <cerrno>
#include <cstdlib>

std::optional<long> EnvironmentNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  // strtol leaves errno alone on success, so an earlier ERANGE would reject a good value.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE) return std::nullopt;
  return value;
}

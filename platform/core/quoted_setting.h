// A setting's value as a message quotes it: in double quotes, and cut to a length a message can
// hold (a value of 100 KB is not echoed whole).
#pragma once

#include <string>
#include <string_view>

inline std::string QuotedSetting(std::string_view value) {
  constexpr std::size_t MaxShown = 60;
  if (value.size() <= MaxShown) return "\"" + std::string(value) + "\"";
  return "\"" + std::string(value.substr(0, MaxShown)) + "...\" (" + std::to_string(value.size()) +
         " characters)";
}

#include "platform/terminal/terminal_settings.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/quoted_setting.h"

namespace {

constexpr int DefaultEscDelayMs = 30;
constexpr int MaxEscDelayMs = 10000;

bool UnderGnuScreen(const char* sty, const char* tmux) {
  return sty != nullptr && *sty != '\0' && (tmux == nullptr || *tmux == '\0');
}

}  // namespace

std::optional<int> ParseEscDelay(const char* value, std::string& error) {
  error.clear();
  if (value == nullptr || *value == '\0') return DefaultEscDelayMs;
  const std::string_view text(value);
  // Digits only; a number past the longest delay means the longest.
  if (text.find_first_not_of("0123456789") == std::string_view::npos) {
    long long ms = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (problem == std::errc::result_out_of_range || (problem == std::errc() && ms > MaxEscDelayMs))
      return MaxEscDelayMs;
    if (problem == std::errc() && end == text.data() + text.size()) return static_cast<int>(ms);
  }
  error = "ESCDELAY: " + QuotedSetting(text) + " is not a whole number of milliseconds";
  return std::nullopt;
}

bool CanShowFullScreen(const char* term, std::string& error) {
  error.clear();
  // A dumb terminal moves no cursor and has no second screen; nothing can be drawn on it.
  if (term == nullptr || std::strcmp(term, "dumb") != 0) return true;
  error = std::string("the terminal type \"") + term +
          "\" (TERM) cannot show a full screen; run the program in a terminal such as xterm";
  return false;
}

bool WantMouse(bool mouseSetting, const char* vorMouse, const char* sty, const char* tmux) {
  if (!mouseSetting) return false;
  const bool askedFor = vorMouse != nullptr && *vorMouse != '\0';
  return !UnderGnuScreen(sty, tmux) || askedFor;
}

bool ErasesInPenColours(const char* sty, const char* tmux) {
  return !UnderGnuScreen(sty, tmux);
}

#include "platform/terminal/terminal_settings.h"

#include <unistd.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/core/quoted_setting.h"

namespace {

constexpr int DefaultEscDelayMs = 30;
constexpr int MaxEscDelayMs = 10000;

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

// The number at the start of text; 0 when there is none.
int LeadingNumber(std::string_view text) {
  int value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return problem == std::errc() && end != text.data() ? value : 0;
}

// The parent of a process, from /proc; 0 when it cannot be read.
int ParentOf(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(file, stat);
  // pid (name) state ppid ...: the name may hold spaces and parentheses, the last ")" ends it.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 4 >= stat.size()) return 0;
  return LeadingNumber(std::string_view(stat).substr(close + 4));
}

// GNU screen sets STY ("pid.tty.host"), tmux sets TMUX ("socket,pid,session"). One started inside
// the other inherits the outer one's variable, so with both set the one whose process is the
// nearer ancestor is the terminal the program runs in; tmux when neither is found.
bool UnderGnuScreen(const char* sty, const char* tmux) {
  if (!IsSet(sty)) return false;
  if (!IsSet(tmux)) return true;
  const int screenPid = LeadingNumber(sty);
  const std::string_view tmuxText(tmux);
  const std::size_t comma = tmuxText.find(',');
  const int tmuxPid =
      comma == std::string_view::npos ? 0 : LeadingNumber(tmuxText.substr(comma + 1));
  int pid = getppid();
  for (int steps = 0; pid > 1 && steps < 256; ++steps, pid = ParentOf(pid)) {
    if (pid == screenPid) return true;
    if (pid == tmuxPid) return false;
  }
  return false;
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
  return !UnderGnuScreen(sty, tmux) || IsSet(vorMouse);
}

bool ErasesInPenColours(const char* sty, const char* tmux) {
  return !UnderGnuScreen(sty, tmux);
}

bool HeedsColorTerm(const char* sty, const char* tmux) {
  return !UnderGnuScreen(sty, tmux);
}

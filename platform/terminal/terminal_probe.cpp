#include "platform/terminal/terminal_probe.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits at pos (advanced past them); -1 when there are none. Saturates.
int Number(std::string_view bytes, std::size_t& pos) {
  const std::size_t start = pos;
  int value = 0;
  while (pos < bytes.size() && IsDigit(bytes[pos])) {
    if (value < 100000) value = value * 10 + (bytes[pos] - '0');
    ++pos;
  }
  return pos == start ? -1 : value;
}

// ESC [ row ; column R at pos: its length, the column in `column`; 0 when it is not one.
std::size_t PositionReport(std::string_view bytes, std::size_t pos, int& column) {
  if (bytes.substr(pos, 2) != "\x1b[") return 0;
  std::size_t at = pos + 2;
  if (Number(bytes, at) < 0 || at >= bytes.size() || bytes[at] != ';') return 0;
  ++at;
  column = Number(bytes, at);
  if (column < 0 || at >= bytes.size() || bytes[at] != 'R') return 0;
  return at + 1 - pos;
}

// ESC P 1 $ r Ps SP q ESC \ (or ESC P 0 $ r ESC \ for "not known") at pos: its length, the shape
// (or -1 when refused) in `shape`; 0 when it is not one.
std::size_t ShapeReport(std::string_view bytes, std::size_t pos, int& shape) {
  if (bytes.substr(pos, 2) != "\x1bP") return 0;
  const std::size_t end = bytes.find("\x1b\\", pos + 2);
  if (end == std::string_view::npos) return 0;
  const std::string_view body = bytes.substr(pos + 2, end - pos - 2);
  shape = -1;
  if (body.substr(0, 3) == "1$r") {
    std::size_t at = 3;
    const int value = Number(body, at);
    if (value >= 0 && body.substr(at) == " q") shape = value;
  }
  return end + 2 - pos;
}

}  // namespace

ProbeAnswers ParseProbeAnswers(std::string_view bytes) {
  ProbeAnswers answers;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    int value = 0;
    if (std::size_t length = ShapeReport(bytes, pos, value)) {
      if (value >= 0) answers.cursorShape = value;
      pos += length;
    } else if (std::size_t report = PositionReport(bytes, pos, value)) {
      answers.complete = answers.answersPosition = true;
      // From column 1, "é" moves a UTF-8 terminal to column 2; two Latin-1 characters to 3.
      answers.utf8 = value != 3;
      pos += report;
      answers.otherInput.append(bytes.substr(pos));
      break;
    } else {
      answers.otherInput += bytes[pos++];
    }
  }
  return answers;
}

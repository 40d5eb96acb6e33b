#include "platform/terminal/terminal_probe.h"

#include <algorithm>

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

// ESC [ > or ? numbers c at pos: its length and the marker; 0 when it is not one.
std::size_t AttributesReport(std::string_view bytes, std::size_t pos, char& marker) {
  if (bytes.substr(pos, 2) != "\x1b[" || pos + 2 >= bytes.size()) return 0;
  marker = bytes[pos + 2];
  if (marker != '>' && marker != '?') return 0;
  std::size_t at = pos + 3;
  while (at < bytes.size() && (IsDigit(bytes[at]) || bytes[at] == ';')) ++at;
  if (at >= bytes.size() || bytes[at] != 'c') return 0;
  return at + 1 - pos;
}

// The colour a rendition report (the parameters of an SGR) holds for the foreground: 38;2 or
// 38:2 is direct, 38;5 or 38:5 a palette index.
SgrColourReport ColourInRendition(std::string_view body) {
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t end = std::min(body.find(';', at), body.size());
    const std::string_view field = body.substr(at, end - at);
    char kind = 0;
    if (field.substr(0, 3) == "38:" && field.size() > 3) {
      kind = field[3];
    } else if (field == "38" && end + 1 < body.size()) {
      kind = body[end + 1];
    }
    if (kind == '2') return SgrColourReport::Direct;
    if (kind == '5') return SgrColourReport::Palette;
    at = end + 1;
  }
  return SgrColourReport::Dropped;
}

// ESC P 1 $ r ... ESC \ (or ESC P 0 $ r ESC \ for "not known") at pos: its length, with what it
// reports put into answers (a shape ends in " q", a rendition in "m"); 0 when it is not one.
std::size_t StatusReport(std::string_view bytes, std::size_t pos, ProbeAnswers& answers) {
  if (bytes.substr(pos, 2) != "\x1bP") return 0;
  const std::size_t end = bytes.find("\x1b\\", pos + 2);
  if (end == std::string_view::npos) return 0;
  const std::string_view body = bytes.substr(pos + 2, end - pos - 2);
  if (body.substr(0, 3) == "1$r") {
    const std::string_view value = body.substr(3);
    std::size_t at = 0;
    const int shape = Number(value, at);
    if (shape >= 0 && value.substr(at) == " q") {
      answers.cursorShape = shape;
    } else if (!value.empty() && value.back() == 'm') {
      answers.sgrColours = ColourInRendition(value.substr(0, value.size() - 1));
    }
  }
  return end + 2 - pos;
}

}  // namespace

ProbeAnswers ParseProbeAnswers(std::string_view bytes) {
  ProbeAnswers answers;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    int value = 0;
    char marker = 0;
    if (std::size_t length = StatusReport(bytes, pos, answers)) {
      pos += length;
    } else if (std::size_t attributes = AttributesReport(bytes, pos, marker)) {
      if (marker == '>') answers.xtermLike = true;
      pos += attributes;
    } else if (std::size_t report = PositionReport(bytes, pos, value)) {
      answers.complete = answers.answersPosition = true;
      // From column 1, "é" moves a UTF-8 terminal to column 2; two Latin-1 characters to 3.
      answers.utf8 = value != 3;
      answers.reportedColumn = value;
      pos += report;
      answers.otherInput.append(bytes.substr(pos));
      break;
    } else {
      answers.otherInput += bytes[pos++];
    }
  }
  return answers;
}

void MergeSecondProbe(ProbeAnswers& answers, ProbeAnswers second) {
  answers.complete = second.complete;
  if (second.cursorShape) answers.cursorShape = second.cursorShape;
  answers.sgrColours = second.sgrColours;
  // From column 1, "é" moves the cursor to column 2 (two Latin-1 characters to 3), its repeat one
  // further.
  answers.repeats = second.complete && second.reportedColumn == (answers.utf8 ? 3 : 4);
  answers.otherInput += second.otherInput;
}

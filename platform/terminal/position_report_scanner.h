// Finds the end of a cursor position report (ESC [ row ; column R) in a stream of bytes read in
// pieces. Plain state, no allocation: the signal handlers use it too.
#pragma once

class PositionReportScanner {
 public:
  // True when c ends a report.
  bool Ends(char c) {
    const bool digit = c >= '0' && c <= '9';
    if (c == '\x1b') {
      seen_ = Seen::Escape;
    } else if (seen_ == Seen::Escape && c == '[') {
      seen_ = Seen::Bracket;
    } else if ((seen_ == Seen::Bracket || seen_ == Seen::Row) && digit) {
      seen_ = Seen::Row;
    } else if (seen_ == Seen::Row && c == ';') {
      seen_ = Seen::Semicolon;
    } else if ((seen_ == Seen::Semicolon || seen_ == Seen::Column) && digit) {
      seen_ = Seen::Column;
    } else if (seen_ == Seen::Column && c == 'R') {
      return true;
    } else {
      seen_ = Seen::Nothing;
    }
    return false;
  }

 private:
  enum class Seen { Nothing, Escape, Bracket, Row, Semicolon, Column } seen_ = Seen::Nothing;
};

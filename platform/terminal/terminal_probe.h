// What the terminal is found to do at start, from its own answers rather than from the locale:
// the console writes one two-byte UTF-8 character at the top left corner and asks for the cursor
// position (a UTF-8 terminal has moved one column, any other two), and asks for the cursor shape
// (DECRQSS), so that the user's own shape is put back at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ProbeAnswers {
  bool complete = false;           // the position report has come (it is asked for last)
  bool answersPosition = false;    // the terminal answered the position request
  bool utf8 = true;                // unknown counts as UTF-8, as before any probe
  std::optional<int> cursorShape;  // the DECSCUSR number the terminal reported
  std::string otherInput;          // bytes that were no answer (keys typed meanwhile)
};

// Written first: home and "é" in UTF-8 (C3 A9, both printable in Latin-1, so a terminal that is
// not UTF-8 shows two characters); then the shape request (DECRQSS for DECSCUSR) and last the
// position request.
inline constexpr std::string_view ProbeCharacter = "\x1b[H\xc3\xa9";

// The answers in the bytes read so far.
ProbeAnswers ParseProbeAnswers(std::string_view bytes);

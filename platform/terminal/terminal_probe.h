// What the terminal is found to do at start, from its own answers rather than from the locale or
// the terminal type. Two exchanges, each ended by a cursor position request that every terminal
// answers:
//   1. one two-byte UTF-8 character at the top left corner and the position (a UTF-8 terminal has
//      moved one column, any other two), and the secondary device attributes (CSI > c), which
//      xterm and the terminals that follow it (VTE, kitty, libvterm, tmux, GNU screen, ...) answer
//      in a form of their own; the Linux console, pyte and other VT100-like terminals do not, or
//      give the primary answer (CSI ? ... c) instead;
//   2. only to a terminal that answered the secondary attributes: "é" again at the top left
//      corner and one repeat of it (REP, CSI b), which moves the cursor one column further where
//      the terminal repeats characters (xterm, libvterm) and not where it ignores the request (GNU
//      screen) or repeats only ASCII (tmux 3.3), whose repeat of the frames' lines would be lost;
//      the cursor shape (DECRQSS for DECSCUSR), so that the user's own shape is put
//      back at the end; and the rendition after a direct colour was set (DECRQSS for SGR), which
//      says whether the terminal keeps direct colours, turns them into its 256-colour palette or
//      drops them.
// Requests that other terminals print or misread (DECRQSS, xterm's private modes) go only to a
// terminal that answered the first exchange as an xterm-like one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/colour_depth.h"

struct ProbeAnswers {
  bool complete = false;           // the position report has come (it is asked for last)
  bool answersPosition = false;    // the terminal answered the position request
  bool utf8 = true;                // unknown counts as UTF-8, as before any probe
  bool xtermLike = false;          // answered the secondary device attributes
  bool repeats = false;            // repeats any preceding character on REP (CSI n b)
  int reportedColumn = 0;          // the column of the position report, 0 before it
  std::optional<int> cursorShape;  // the DECSCUSR number the terminal reported
  SgrColourReport sgrColours = SgrColourReport::NotAnswered;
  std::string otherInput;  // bytes that were no answer (keys typed meanwhile)
};

// The first exchange: home and "é" in UTF-8 (C3 A9, both printable in Latin-1, so a terminal that
// is not UTF-8 shows two characters), the secondary attributes, and last the position request.
// Each exchange then erases the row it wrote on: until the first frame nothing of it shows.
inline constexpr std::string_view FirstProbe = "\x1b[H\xc3\xa9\x1b[>c\x1b[6n\r\x1b[K";
// The second exchange: home, "é" and one repeat of it, a direct colour set and its rendition asked
// for (then the rendition reset), the cursor shape, and last the position request.
inline constexpr std::string_view SecondProbe =
    "\x1b[H\xc3\xa9\x1b[b\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1bP$q q\x1b\\\x1b[6n\r\x1b[K";

// The answers in the bytes read so far. In the answers to the second exchange the position
// report carries nothing about UTF-8: MergeSecondProbe takes only what that exchange asked.
ProbeAnswers ParseProbeAnswers(std::string_view bytes);
// Adds the answers to the second exchange to those of the first.
void MergeSecondProbe(ProbeAnswers& answers, ProbeAnswers second);

// The environment as the terminal console reads it at start, before anything is written.
#pragma once

#include <optional>
#include <string>

// ESCDELAY in milliseconds, as curses programs read it: unset or empty gives the default, 30, a
// number past 10000 the longest delay, 10000; a value that is not a whole number is an error that
// names the variable.
std::optional<int> ParseEscDelay(const char* value, std::string& error);

// Whether the terminal type (TERM) can show a full screen; the message for one that cannot.
bool CanShowFullScreen(const char* term, std::string& error);

// GNU screen is the terminal the program runs in: STY is set, and TMUX is not, or the screen
// process named by STY is a nearer ancestor than the tmux server named by TMUX (the one started
// inside the other inherits the outer one's variable).
//
// Whether to turn mouse reporting on. GNU screen holds a lone Esc back while the mouse reports, so
// that Esc arrives glued to the next key: there the mouse is off unless VOR_MOUSE asks for it by
// name.
bool WantMouse(bool mouseSetting, const char* vorMouse, const char* sty, const char* tmux);

// Whether the terminal erases in the current background colour. GNU screen does so only when told
// to (its bce setting, off by default), and erases in its default colours otherwise: there blanks
// in other colours are written out instead.
bool ErasesInPenColours(const char* sty, const char* tmux);

// Whether COLORTERM speaks for the terminal the program runs in. GNU screen passes on the variable
// of the terminal outside it, and (up to version 4) takes a direct colour for other renditions:
// under screen it is not heeded.
bool HeedsColorTerm(const char* sty, const char* tmux);

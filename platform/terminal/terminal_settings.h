// The environment as the terminal console reads it at start, before anything is written.
#pragma once

#include <optional>
#include <string>

// ESCDELAY in milliseconds, as curses programs read it: unset or empty gives the default, 30; a
// value that is not a whole number from 0 to 10000 is an error that names the variable.
std::optional<int> ParseEscDelay(const char* value, std::string& error);

// Whether the terminal type (TERM) can show a full screen; the message for one that cannot.
bool CanShowFullScreen(const char* term, std::string& error);

// The one way a full-screen program runs on the controlling terminal: the settings read, the
// terminal taken, the PC built, the program run, and on every way out the terminal given back
// before anything is written to the real standard output or error.
#pragma once

#include <functional>
#include <string_view>

#include "platform/pc/pc.h"

// Returns the process exit status; a termination signal ends the process by that signal.
int RunOnTerminal(std::string_view program, const std::function<void(Pc&)>& run);

// The ways a program's run unwinds to main: its orderly exit, a signal that asked it to end, and
// a start that cannot go on.
#pragma once

#include <string>

// The orderly exit: main restores the terminal, then writes the message (if any) and a line end
// on the real standard output, and returns the code.
struct ProgramExit {
  int code = 0;
  std::string message;
};

// SIGTERM, SIGHUP, SIGINT or SIGQUIT asked the program to end: main restores the terminal and
// ends by that signal.
struct ProgramTerminated {
  int signal = 0;
};

// The program cannot run as it was started; main restores the terminal, writes the message on
// standard error and returns status 1.
struct ProgramFailure {
  std::string message;
};

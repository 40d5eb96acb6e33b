// The signals a full-screen program on a terminal must answer: those that ask it to end, to stop,
// to go on or to notice a new size only set a flag and wake the main loop through a pipe; a crash,
// a second request to end and the exit itself put the terminal back at once with a fixed string.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

namespace TerminalSignals {

// Opens the wake-up pipe and clears the flags; false (errno set) when the pipe cannot be made.
bool Open();
// Removes the handlers and closes the pipe.
void Close();

// What the crash, exit and second-request handlers write to `fd` and the settings they give back;
// the bytes must outlive the handlers, and SetRestoreBytes swaps them at once.
void SetRestore(int fd, const termios& settings, const std::string* bytes);
void SetRestoreBytes(const std::string* bytes);
// Questions asked of the terminal whose answers (ending in a position report) may still come, up
// to untilMs on the host's monotonic clock; 0 when none are awaited. Those handlers read them
// before they give the terminal back, so that the answers never reach the shell as typed text.
void SetAnswersAwaited(std::uint64_t untilMs);
// Whether the terminal is in the program's modes, so that the handlers have something to undo.
void SetModesEntered(bool entered);

// Installs the handlers (and an alternate stack for a stack overflow) and the exit hook.
void Install();

// Becomes readable when a signal has been caught; DrainWakeups empties it.
int WakeFd();
void DrainWakeups();

// The signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) that asked the program to end, 0 when none.
int TerminationSignal();
// One-shot reports of SIGWINCH, SIGTSTP and SIGCONT since the last question.
bool TakeResized();
bool TakeStopRequest();
bool TakeContinued();

// Stops the process as SIGTSTP would; returns once continued (or at once when the kernel discards
// the stop), with the stop handler back in place and the stop and continue flags cleared.
void StopProcess();

// Raises a signal with its default action in force and not blocked.
void RaiseWithDefaultAction(int signal);

}  // namespace TerminalSignals

/*
 * Puts the controlling terminal into raw mode and the alternate screen and gives it back, step by
 * step through Restore or in one write from a signal or exit handler. Open saves the settings,
 * makes the wake pipe, installs the handlers and calls Enter; Close undoes the rest and has to
 * come after Restore. The termination and flag handlers record a signal and put a byte into the
 * pipe, so that a loop polling WakeFd wakes and collects it with the Take functions. What the
 * handlers need is kept at namespace level, which is why a second open Tty is refused.
 */
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The modes, each switched off in the reverse order of switching on. The crash handler writes the
// whole way back as one fixed string.
#define VOR_CSI "\x1b["
#define VOR_ENTER_SCREEN VOR_CSI "?1049h" VOR_CSI "?7l"
#define VOR_MOUSE_ON VOR_CSI "?1000h" VOR_CSI "?1003h" VOR_CSI "?1006h"
// Also ends a synchronized update, since a crash can come in the middle of a frame.
#define VOR_LEAVE_DRAWING VOR_CSI "?2026l" VOR_CSI "0m" VOR_CSI "0 q" VOR_CSI "?25h"
// The Linux console sets the cursor shape in a form of its own and knows no synchronized output.
#define VOR_LEAVE_DRAWING_LINUX VOR_CSI "0m" VOR_CSI "?0c" VOR_CSI "?25h"
#define VOR_MOUSE_OFF VOR_CSI "?1006l" VOR_CSI "?1003l" VOR_CSI "?1000l"
#define VOR_LEAVE_SCREEN VOR_CSI "?7h" VOR_CSI "?1049l"

constexpr std::string_view EnterScreen = VOR_ENTER_SCREEN;
constexpr std::string_view MouseOn = VOR_MOUSE_ON;
constexpr std::string_view LeaveDrawing = VOR_LEAVE_DRAWING;
constexpr std::string_view LeaveDrawingLinux = VOR_LEAVE_DRAWING_LINUX;
constexpr std::string_view MouseOff = VOR_MOUSE_OFF;
constexpr std::string_view LeaveScreen = VOR_LEAVE_SCREEN;
// Joined at compile time, in the order Restore uses, because a signal handler may not allocate.
constexpr std::string_view CrashRestore = VOR_LEAVE_DRAWING VOR_MOUSE_OFF VOR_LEAVE_SCREEN;
constexpr std::string_view CrashRestoreLinux =
    VOR_LEAVE_DRAWING_LINUX VOR_MOUSE_OFF VOR_LEAVE_SCREEN;
constexpr std::string_view CursorReportRequest = VOR_CSI "6n";
constexpr int DrainTimeoutMs = 200;

constexpr std::array TerminationSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array FlagSignals = {SIGWINCH, SIGTSTP, SIGCONT};

// State the signal handlers read or set; only lock-free atomics and sig_atomic_t.
volatile std::sig_atomic_t terminationSignal = 0;
volatile std::sig_atomic_t resized = 0, stopRequested = 0, continued = 0;
std::atomic<int> wakeWrite{-1};
std::atomic<int> restoreFd{-1};
std::atomic<bool> modesEntered{false};
// Written before modesEntered is set, read by the handlers after.
termios savedSettings{};
// Chosen in Open before the handlers are installed, so that none of them can read it half written.
std::string_view restoreString = CrashRestore;

int wakeRead = -1;
bool ttyOpen = false;
bool atExitRegistered = false;
struct InstalledHandler {
  int signal;
  struct sigaction previous;
};
// One slot for each signal of the three lists (4 + 5 + 3 = 12), filled in the order of
// installation.
std::array<InstalledHandler, TerminationSignals.size() + CrashSignals.size() + FlagSignals.size()>
    installed{};
std::size_t installedCount = 0;
alignas(16) char alternateStack[64 * 1024];

// Keeps errno, because the interrupted code may be just about to examine it. The pipe does not
// block: when it is full the byte is dropped, and the bytes already in it wake the reader anyway.
void Wake() {
  const int savedErrno = errno;
  const int fd = wakeWrite.load();
  if (fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(fd, &byte, 1);
  }
  errno = savedErrno;
}

// Signal-safe: one write of the fixed string and the saved settings back.
void RestoreAtOnce() {
  // The exchange lets one caller through, so a crash followed by exit handling does not send the
  // string twice.
  if (!modesEntered.exchange(false)) return;
  const int fd = restoreFd.load();
  if (fd < 0) return;
  [[maybe_unused]] ssize_t ignored = write(fd, restoreString.data(), restoreString.size());
  tcsetattr(fd, TCSADRAIN, &savedSettings);
}

// Raises a signal with its default action in force and not blocked.
void RaiseWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // Inside its own handler the signal is blocked, and raise would only leave it pending.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

extern "C" void OnTermination(int signal) {
  if (terminationSignal != 0) {
    // Asked a second time: the program did not get round to ending, so end it now.
    RestoreAtOnce();
    RaiseWithDefaultAction(signal);
    // Reached only when the default action did not end the process; SIGTERM (15) then gives status
    // 143.
    _exit(128 + signal);
  }
  terminationSignal = signal;
  Wake();
}

extern "C" void OnFlagSignal(int signal) {
  if (signal == SIGWINCH) resized = 1;
  if (signal == SIGTSTP) stopRequested = 1;
  if (signal == SIGCONT) continued = 1;
  Wake();
}

// SA_RESETHAND has put the default action back; the signal, raised again while blocked here,
// takes it as soon as the handler returns.
extern "C" void OnCrash(int signal) {
  RestoreAtOnce();
  raise(signal);
}

// Covers an exit() that never destroys the Tty. After an ordinary Restore modesEntered is false
// and this does nothing.
extern "C" void RestoreAtExit() {
  RestoreAtOnce();
}

// Blocks the other signals while the handler runs. A slot counts only when sigaction succeeded, so
// that UninstallHandlers puts back just the actions that were replaced.
void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  InstalledHandler& slot = installed[installedCount];
  if (sigaction(signal, &action, &slot.previous) == 0) {
    slot.signal = signal;
    ++installedCount;
  }
}

void InstallHandlers() {
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);  // a stack overflow still reaches the crash handler
  // SA_RESTART resumes an interrupted read or write, but not poll, whose callers here handle EINTR
  // themselves.
  for (int signal : TerminationSignals) Install(signal, OnTermination, SA_RESTART);
  for (int signal : FlagSignals) Install(signal, OnFlagSignal, SA_RESTART);
  for (int signal : CrashSignals)
    Install(signal, OnCrash, static_cast<int>(SA_RESETHAND | SA_ONSTACK));
}

void UninstallHandlers() {
  while (installedCount > 0) {
    --installedCount;
    sigaction(installed[installedCount].signal, &installed[installedCount].previous, nullptr);
  }
}

// For Stop, which needs a handler back after the default action was used. It records no previous
// action: that would take a slot beyond the table's 12 and remember the default instead of what
// was there before Open.
void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

bool TakeFlag(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

// Accepts 1 to 9999 with nothing after the number: "132" gives 132, while "80x", "0" and "10000"
// give 0, which callers take as not set.
int EnvironmentNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

}  // namespace

bool CheckInteractiveTerminal(std::string_view program) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
  std::fprintf(stderr, "%.*s: standard input and output must be a terminal\n",
               static_cast<int>(program.size()), program.data());
  return false;
}

void EndBySignal(int signal) {
  // Neither death by a signal nor _exit flushes the stdio buffers.
  std::fflush(nullptr);
  RaiseWithDefaultAction(signal);
  _exit(128 + signal);
}

Tty::~Tty() {
  // Restore writes through fd_, so it must come before Close.
  Restore();
  Close();
}

bool Tty::Open(bool mouseReporting, std::string& error) {
  if (ttyOpen) {
    error = "the terminal is already taken";
    return false;
  }
  fd_ = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    error = std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  int wake[2];
  // The pipe is made last, so on failure only fd_ is left to close. Its ends do not block: a
  // handler must not wait, and DrainWakeups stops when the pipe is empty.
  if (tcgetattr(fd_, &savedSettings) != 0 || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    close(fd_);
    fd_ = -1;
    return false;
  }
  ttyOpen = true;
  wakeRead = wake[0];
  wakeWrite = wake[1];
  // Cleared before the handlers go in, so that a signal from an earlier Open is not taken for a
  // new one.
  terminationSignal = 0;
  resized = 0;
  stopRequested = 0;
  continued = 0;
  restoreFd = fd_;
  mouse_ = mouseReporting;
  const char* term = std::getenv("TERM");
  linuxConsole_ = term != nullptr && std::strcmp(term, "linux") == 0;
  restoreString = linuxConsole_ ? CrashRestoreLinux : CrashRestore;
  InstallHandlers();
  // An atexit function cannot be taken back, so it is registered once for the process, however
  // often a Tty is opened.
  if (!atExitRegistered) atExitRegistered = std::atexit(RestoreAtExit) == 0;
  Enter();
  return true;
}

void Tty::Enter() {
  if (fd_ < 0) return;
  termios raw = savedSettings;
  // Ctrl+C, Ctrl+S, Ctrl+Z, Ctrl+V and CR reach the program as the keys they are.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Eight-bit characters, with ISTRIP off above, keep the high bit that UTF-8 bytes need.
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  // With both at 0 a read returns at once, even with no input; waiting is left to poll.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSADRAIN, &raw);
  // Set before the screen modes are written, so that a crash during the write still switches them
  // off.
  modesEntered = true;
  std::string modes(EnterScreen);
  if (mouse_) modes += MouseOn;
  Write(modes);
  entered_ = true;
}

void Tty::Restore() {
  if (!entered_) return;
  Write(linuxConsole_ ? LeaveDrawingLinux : LeaveDrawing);
  if (mouse_) {
    Write(MouseOff);
    // Done while echo is still off, so that the terminal's answer does not show on the screen.
    DrainInput();
  }
  Write(LeaveScreen);
  tcsetattr(fd_, TCSADRAIN, &savedSettings);
  // Cleared only now: a crash part of the way through still sends the whole fixed string.
  modesEntered = false;
  entered_ = false;
}

// Mouse reports already on their way would land in the shell: ask for the cursor position and
// discard everything up to the answer, which comes after them.
void Tty::DrainInput() {
  if (!Write(CursorReportRequest)) return;
  using Clock = std::chrono::steady_clock;
  // One limit for the whole drain, so that a steady flow of input cannot prolong it.
  const auto deadline = Clock::now() + std::chrono::milliseconds(DrainTimeoutMs);
  // Follows an answer such as ESC [ 12;40 R through Escape, Bracket, Row, Semicolon and Column to
  // the final R. The state outlives each read, so an answer split between two reads is still
  // found; a mouse report (ESC [ <...) falls back to Nothing at the "<".
  enum class Seen { Nothing, Escape, Bracket, Row, Semicolon, Column } seen = Seen::Nothing;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd entry{fd_, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & POLLIN) == 0) return;
    char buffer[256];
    const ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) {
      const char c = buffer[i];
      const bool digit = c >= '0' && c <= '9';
      // Starts the match again from any state, so a sequence cut off just before the answer does
      // not hide it.
      if (c == '\x1b') {
        seen = Seen::Escape;
      } else if (seen == Seen::Escape && c == '[') {
        seen = Seen::Bracket;
      } else if ((seen == Seen::Bracket || seen == Seen::Row) && digit) {
        seen = Seen::Row;
      } else if (seen == Seen::Row && c == ';') {
        seen = Seen::Semicolon;
      } else if ((seen == Seen::Semicolon || seen == Seen::Column) && digit) {
        seen = Seen::Column;
      } else if (seen == Seen::Column && c == 'R') {
        return;
      } else {
        seen = Seen::Nothing;
      }
    }
  }
}

void Tty::Close() {
  if (fd_ < 0) return;
  // The handlers go first, so that none of them writes to a descriptor number already closed and
  // perhaps reused.
  UninstallHandlers();
  restoreFd = -1;
  close(wakeWrite.exchange(-1));
  close(wakeRead);
  wakeRead = -1;
  close(fd_);
  fd_ = -1;
  ttyOpen = false;
}

int Tty::WakeFd() const {
  return wakeRead;
}

// Empty the pipe before taking the flags: done the other way round, a signal in between would lose
// its wake-up while its flag stays set.
void Tty::DrainWakeups() {
  char buffer[64];
  while (read(wakeRead, buffer, sizeof buffer) > 0) {
  }
}

TerminalSize Tty::Size() const {
  winsize size{};
  // A terminal that reports 0 columns or rows does not know its size. Each dimension then falls
  // back by itself: COLUMNS=132 without LINES gives 132 by 25.
  if (fd_ >= 0 && ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row};
  }
  TerminalSize fallback;
  if (const int columns = EnvironmentNumber("COLUMNS")) fallback.columns = columns;
  if (const int rows = EnvironmentNumber("LINES")) fallback.rows = rows;
  return fallback;
}

bool Tty::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd entry{fd_, POLLOUT, 0};
      // A timeout is no failure: the write is tried again for as long as the terminal takes
      // nothing.
      if (poll(&entry, 1, 1000) < 0 && errno != EINTR) return false;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

int Tty::TerminationSignal() const {
  // Not cleared by reading, unlike the flags below, because OnTermination takes a value other than
  // 0 as a first request already made.
  return terminationSignal;
}
bool Tty::TakeResized() {
  return TakeFlag(resized);
}
bool Tty::TakeStopRequest() {
  return TakeFlag(stopRequested);
}
bool Tty::TakeContinued() {
  return TakeFlag(continued);
}

void Tty::Stop() {
  Restore();
  // Returns once continued; at once when the process group is orphaned (no shell is left to
  // continue it), since the kernel then discards the stop, and the program goes on as before.
  RaiseWithDefaultAction(SIGTSTP);
  // The raise left the default action in force, under which the next SIGTSTP would stop the
  // process without giving the terminal back.
  SetHandler(SIGTSTP, OnFlagSignal);
  stopRequested = 0;
  // The SIGCONT that ended the stop has set this, and Enter below already does what it calls for.
  continued = 0;
  Enter();
}

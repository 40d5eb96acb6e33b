#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/terminal/linux_console.h"
#include "platform/terminal/signals.h"

namespace {

// The modes, each switched off in the reverse order of switching on. The crash handler writes the
// whole way back as one fixed string.
#define VOR_CSI "\x1b["
#define VOR_ENTER_SCREEN VOR_CSI "?1049h" VOR_CSI "?7l"
#define VOR_MOUSE_ON VOR_CSI "?1000h" VOR_CSI "?1003h" VOR_CSI "?1006h"
#define VOR_LEAVE_DRAWING VOR_CSI "?2026l" VOR_CSI "0m" VOR_CSI "0 q" VOR_CSI "?25h"
// The Linux console sets the cursor shape in a form of its own and knows no synchronized output.
#define VOR_LEAVE_DRAWING_LINUX VOR_CSI "0m" VOR_CSI "?0c" VOR_CSI "?25h"  // see linux_console.h
#define VOR_MOUSE_OFF VOR_CSI "?1006l" VOR_CSI "?1003l" VOR_CSI "?1000l"
#define VOR_LEAVE_SCREEN VOR_CSI "?7h" VOR_CSI "?1049l"

constexpr std::string_view EnterScreen = VOR_ENTER_SCREEN;
constexpr std::string_view MouseOn = VOR_MOUSE_ON;
constexpr std::string_view LeaveDrawing = VOR_LEAVE_DRAWING;
constexpr std::string_view LeaveDrawingLinux = VOR_LEAVE_DRAWING_LINUX;
constexpr std::string_view MouseOff = VOR_MOUSE_OFF;
constexpr std::string_view LeaveScreen = VOR_LEAVE_SCREEN;
constexpr std::string_view CrashRestore = VOR_LEAVE_DRAWING VOR_MOUSE_OFF VOR_LEAVE_SCREEN;
constexpr std::string_view CrashRestoreLinux =
    VOR_LEAVE_DRAWING_LINUX VOR_MOUSE_OFF VOR_LEAVE_SCREEN;
constexpr std::string_view CursorReportRequest = VOR_CSI "6n";

constexpr int DrainTimeoutMs = 200;

bool ttyOpen = false;
// Given back on restore; the signal handlers hold a copy of their own.
termios savedSettings{};

// A size from the environment: 1 to 9999, else 0.
int EnvironmentSize(const char* name) {
  const std::optional<long> value = EnvironmentNumber(name);
  return value && *value > 0 && *value < 10000 ? static_cast<int>(*value) : 0;
}

}  // namespace

bool CheckInteractiveTerminal(std::string_view program) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
  std::fprintf(stderr, "%.*s: standard input and output must be a terminal\n",
               static_cast<int>(program.size()), program.data());
  return false;
}

void EndBySignal(int signal) {
  std::fflush(nullptr);
  TerminalSignals::RaiseWithDefaultAction(signal);
  _exit(128 + signal);
}

Tty::~Tty() {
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
  termios saved{};
  if (tcgetattr(fd_, &saved) != 0 || !TerminalSignals::Open()) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    close(fd_);
    fd_ = -1;
    return false;
  }
  ttyOpen = true;
  savedSettings = saved;
  mouse_ = mouseReporting;
  linuxConsole_ = IsLinuxConsole();
  TerminalSignals::SetRestore(fd_, savedSettings, linuxConsole_ ? CrashRestoreLinux : CrashRestore);
  TerminalSignals::Install();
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
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSADRAIN, &raw);
  TerminalSignals::SetModesEntered(true);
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
    DrainInput();
  }
  Write(LeaveScreen);
  tcsetattr(fd_, TCSADRAIN, &savedSettings);
  TerminalSignals::SetModesEntered(false);
  entered_ = false;
}

// Mouse reports already on their way would land in the shell: ask for the cursor position and
// discard everything up to the answer, which comes after them.
void Tty::DrainInput() {
  if (!Write(CursorReportRequest)) return;
  const std::uint64_t deadline = HostMonotonicMs() + DrainTimeoutMs;
  enum class Seen { Nothing, Escape, Bracket, Row, Semicolon, Column } seen = Seen::Nothing;
  for (;;) {
    const std::uint64_t now = HostMonotonicMs();
    if (now >= deadline) return;
    const std::uint64_t left = deadline - now;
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
  TerminalSignals::Close();
  close(fd_);
  fd_ = -1;
  ttyOpen = false;
}

TerminalSize Tty::Size() const {
  winsize size{};
  if (fd_ >= 0 && ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row};
  }
  TerminalSize fallback;
  if (const int columns = EnvironmentSize("COLUMNS")) fallback.columns = columns;
  if (const int rows = EnvironmentSize("LINES")) fallback.rows = rows;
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
      if (poll(&entry, 1, 1000) < 0 && errno != EINTR) return false;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

void Tty::Stop() {
  Restore();
  // Returns once continued; at once when the process group is orphaned (no shell is left to
  // continue it), since the kernel then discards the stop, and the program goes on as before.
  TerminalSignals::StopProcess();
  Enter();
}

#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/clock.h"
#include "platform/core/environment.h"
#include "platform/terminal/linux_console.h"
#include "platform/terminal/position_report_scanner.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_probe.h"

namespace {

// The modes, each switched off in the reverse order of switching on. The crash handler writes the
// whole way back as one string, made when the terminal is taken.
constexpr std::string_view Csi = "\x1b[";
// The scroll region is made the whole screen again: one left by an earlier program (an interrupted
// progress bar) would make the line feeds of the frames scroll part of the screen.
constexpr std::string_view EnterScreen = "\x1b[?1049h\x1b[r\x1b[?7l";
// xterm sends Alt+key as ESC and the key while 1036 (metaSendsEscape) is on, not as an 8-bit
// character; its own setting is saved on entry and put back on leaving.
constexpr std::string_view EnterAltAsEscape = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view LeaveAltAsEscape = "\x1b[?1036r";
constexpr std::string_view MouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view MouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
// Pastes come between CSI 200~ and CSI 201~, so that their line ends are no Enter keys. Shells
// that want the mode set it themselves while they read a line.
constexpr std::string_view PasteOn = "\x1b[?2004h";
constexpr std::string_view PasteOff = "\x1b[?2004l";
// The ASCII set back in G0 (the frames may have left the line-drawing set in), no rendition;
// synchronized output ended where it was used.
constexpr std::string_view LeaveDrawing = "\x1b(B\x1b[0m";
constexpr std::string_view LeaveSynchronized = "\x1b[?2026l";
constexpr std::string_view ShowCursor = "\x1b[?25h";
// Cleared before leaving, for a terminal without an alternate screen (GNU screen with altscreen
// off), where the last frame would otherwise stay under the shell's prompt.
constexpr std::string_view LeaveScreen = "\x1b[?7h\x1b[H\x1b[2J\x1b[?1049l";
constexpr std::string_view CursorReportRequest = "\x1b[6n";

constexpr int DrainTimeoutMs = 200;
constexpr int DrainQuietMs = 20;
constexpr int ProbeTimeoutMs = 300;

bool ttyOpen = false;
// Given back on restore; the signal handlers hold a copy of their own.
termios savedSettings{};
// The way back as the crash handler writes it: before the terminal has answered the probe, after
// it, and with the cursor shape put back.
std::string crashRestore, crashRestoreProbed, crashRestoreWithShape;

// A size from the environment: 1 to 9999, else 0.
int EnvironmentSize(const char* name) {
  const std::optional<long> value = EnvironmentNumber(name);
  return value && *value > 0 && *value < 10000 ? static_cast<int>(*value) : 0;
}

// Waits up to timeoutMs for input and reads it: the count, 0 when none came (or on an error).
ssize_t ReadWithin(int fd, char* buffer, std::size_t size, std::uint64_t timeoutMs) {
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(timeoutMs));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & POLLIN) == 0) return 0;
    const ssize_t count = read(fd, buffer, size);
    if (count < 0 && errno == EINTR) continue;
    return std::max<ssize_t>(count, 0);
  }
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
  linuxConsole_ = IsLinuxConsole(fd_);
  answers_ = ProbeAnswers{};
  shapeSet_ = false;
  altAsEscape_ = false;
  received_.clear();
  crashRestore = WayBack(false);
  TerminalSignals::SetRestore(fd_, savedSettings, &crashRestore);
  TerminalSignals::Install();
  // The questions go out with the modes, in one write; FinishProbe reads the answers, and a crash
  // before then reads them on its way out.
  probe_ = Probe::FirstAsked;
  firstAskedMs_ = HostMonotonicMs();
  TerminalSignals::SetAnswersAwaited(firstAskedMs_ + ProbeTimeoutMs);
  Enter(FirstProbe);
  return true;
}

void Tty::TakeFirstAnswers(ProbeAnswers answers) {
  TerminalSignals::SetAnswersAwaited(0);
  answers_ = std::move(answers);
  received_.clear();
  probe_ = Probe::FirstAnswered;
}

// The second exchange goes only to a terminal that answered the first as an xterm-like one:
// others would print its requests or, like the Linux console, take ESC P for a command of theirs.
void Tty::AskSecond() {
  probe_ = Probe::Answered;
  if (!answers_.complete || !answers_.xtermLike) return;
  secondAskedMs_ = HostMonotonicMs();
  TerminalSignals::SetAnswersAwaited(secondAskedMs_ + ProbeTimeoutMs);
  if (!Write(SecondProbe)) {
    TerminalSignals::SetAnswersAwaited(0);
    return;
  }
  probe_ = Probe::SecondAsked;
}

void Tty::TakeSecondAnswers(ProbeAnswers answers) {
  TerminalSignals::SetAnswersAwaited(0);
  MergeSecondProbe(answers_, std::move(answers));
  received_.clear();
  probe_ = Probe::Answered;
}

void Tty::TakeAnswersAsked() {
  if (probe_ == Probe::FirstAsked) TakeFirstAnswers(ReadAnswers(firstAskedMs_ + ProbeTimeoutMs));
  if (probe_ == Probe::SecondAsked) {
    TakeSecondAnswers(ReadAnswers(secondAskedMs_ + ProbeTimeoutMs));
  }
}

void Tty::AdvanceProbe() {
  if (probe_ != Probe::FirstAsked) return;
  ProbeAnswers answers = ReadAnswers(0);
  if (!answers.complete) return;
  TakeFirstAnswers(std::move(answers));
  AskSecond();
}

void Tty::FinishProbe() {
  if (probe_ == Probe::None || probe_ == Probe::Done) return;
  TakeAnswersAsked();
  if (probe_ == Probe::FirstAnswered) AskSecond();
  TakeAnswersAsked();
  probe_ = Probe::Done;
  // Known to be taken only now.
  altAsEscape_ = answers_.xtermLike;
  crashRestoreProbed = WayBack(false);
  crashRestoreWithShape = WayBack(true);
  TerminalSignals::SetRestoreBytes(&crashRestoreProbed);
  if (altAsEscape_) Write(EnterAltAsEscape);
}

std::string Tty::LeaveDrawingModes(bool withShape) const {
  std::string bytes(answers_.xtermLike ? LeaveSynchronized : "");
  bytes += LeaveDrawing;
  if (linuxConsole_) {
    bytes += LinuxCursorDefault;
  } else if (withShape) {
    // The shape the terminal reported at start; the terminal's default where it did not say.
    bytes += Csi;
    bytes += std::to_string(answers_.cursorShape.value_or(0));
    bytes += " q";
  }
  bytes += ShowCursor;
  return bytes;
}

std::string Tty::WayBackToMouseOff(bool withShape) const {
  std::string bytes = LeaveDrawingModes(withShape);
  if (mouse_) bytes += MouseOff;
  return bytes;
}

std::string Tty::WayBackAfterMouse() const {
  std::string bytes(PasteOff);
  if (altAsEscape_) bytes += LeaveAltAsEscape;
  bytes += LeaveScreen;
  return bytes;
}

std::string Tty::WayBack(bool withShape) const {
  return WayBackToMouseOff(withShape) + WayBackAfterMouse();
}

void Tty::NoteCursorShapeSet() {
  if (shapeSet_) return;
  shapeSet_ = true;
  TerminalSignals::SetRestoreBytes(&crashRestoreWithShape);
}

void Tty::Enter(std::string_view then) {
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
  modes += PasteOn;
  if (mouse_) modes += MouseOn;
  // At the first start only after the probe has said the terminal takes it.
  if (altAsEscape_) modes += EnterAltAsEscape;
  modes += then;
  Write(modes);
  entered_ = true;
}

// Whatever arrives that is no answer is kept as input. What has arrived is read even past the
// deadline: the program's own start-up work may have taken longer than the terminal had.
ProbeAnswers Tty::ReadAnswers(std::uint64_t deadlineMs) {
  for (;;) {
    ProbeAnswers answers = ParseProbeAnswers(received_);
    if (answers.complete) return answers;
    const std::uint64_t now = HostMonotonicMs();
    char buffer[256];
    const ssize_t count =
        ReadWithin(fd_, buffer, sizeof buffer, now < deadlineMs ? deadlineMs - now : 0);
    if (count <= 0) return answers;
    received_.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string Tty::TakeProbeInput() {
  return std::move(answers_.otherInput);
}

void Tty::Restore() {
  if (!entered_) return;
  // Answers still on their way would reach the shell; and whether the terminal answers the
  // position request decides how the input is drained.
  TakeAnswersAsked();
  Write(WayBackToMouseOff(shapeSet_));
  if (mouse_) DrainInput();
  Write(WayBackAfterMouse());
  tcsetattr(fd_, TCSADRAIN, &savedSettings);
  TerminalSignals::SetModesEntered(false);
  entered_ = false;
}

// Mouse reports already on their way would land in the shell. A terminal that answered the
// position request at start is asked again, and everything up to the answer, which comes after
// them, is discarded; any other is asked nothing (a late answer would reach the shell) and what
// arrives until input has been quiet a moment is discarded.
void Tty::DrainInput() {
  const bool ask = answers_.answersPosition;
  if (ask && !Write(CursorReportRequest)) return;
  const std::uint64_t deadline = HostMonotonicMs() + DrainTimeoutMs;
  PositionReportScanner scanner;
  for (;;) {
    const std::uint64_t now = HostMonotonicMs();
    if (now >= deadline) return;
    const std::uint64_t left = deadline - now;
    char buffer[256];
    const ssize_t count = ReadWithin(fd_, buffer, sizeof buffer,
                                     ask ? left : std::min<std::uint64_t>(left, DrainQuietMs));
    if (count <= 0) return;
    if (!ask) continue;
    for (ssize_t i = 0; i < count; ++i) {
      if (scanner.Ends(buffer[i])) return;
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

void Tty::Stop() {
  Restore();
  // Returns once continued; at once when the process group is orphaned (no shell is left to
  // continue it), since the kernel then discards the stop, and the program goes on as before.
  TerminalSignals::StopProcess();
  Enter();
}

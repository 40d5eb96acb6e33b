#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/terminal/position_report_scanner.h"

namespace TerminalSignals {
namespace {

constexpr std::array EndSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array FlagSignals = {SIGWINCH, SIGTSTP, SIGCONT};

// State the handlers read or set; only lock-free atomics and sig_atomic_t.
volatile std::sig_atomic_t terminationSignal = 0;
volatile std::sig_atomic_t resized = 0, stopRequested = 0, continued = 0;
std::atomic<int> wakeWrite{-1};
std::atomic<int> restoreFd{-1};
std::atomic<bool> modesEntered{false};
// Written before modesEntered is set, read by the handlers after.
termios savedSettings{};
std::atomic<const std::string*> restoreBytes{nullptr};
// Until when the terminal's answers to questions asked of it are waited for; 0 when none are.
std::atomic<std::uint64_t> answersAwaitedUntilMs{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

int wakeRead = -1;
bool atExitRegistered = false;
struct InstalledHandler {
  int signal;
  struct sigaction previous;
};
// Room for one Install, 4 + 5 + 3 = 12 handlers; Close must empty it before Install runs again.
std::array<InstalledHandler, EndSignals.size() + CrashSignals.size() + FlagSignals.size()>
    installed{};
std::size_t installedCount = 0;
alignas(16) char alternateStack[64 * 1024];

// Keeps errno, which the interrupted code may be about to read. A full pipe makes the write fail
// without harm, since it is readable already.
void Wake() {
  const int savedErrno = errno;
  const int fd = wakeWrite.load();
  if (fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(fd, &byte, 1);
  }
  errno = savedErrno;
}

// Reads the answers still on their way, up to the position report that ends them or their
// deadline (what has come by then is read even past it). Signal-safe: poll, read and the clock.
void ReadAwaitedAnswers(int fd) {
  const std::uint64_t deadline = answersAwaitedUntilMs.exchange(0);
  if (deadline == 0) return;
  PositionReportScanner scanner;
  for (;;) {
    const std::uint64_t now = HostMonotonicMs();
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, now < deadline ? static_cast<int>(deadline - now) : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & POLLIN) == 0) return;
    char buffer[256];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) {
      if (scanner.Ends(buffer[i])) return;
    }
  }
}

// Signal-safe: the answers awaited read (in raw mode still, else they would reach the shell), one
// write of the fixed string and the saved settings back.
void RestoreAtOnce() {
  if (!modesEntered.exchange(false)) return;
  const int fd = restoreFd.load();
  const std::string* bytes = restoreBytes.load();
  if (fd < 0) return;
  const int savedErrno = errno;
  ReadAwaitedAnswers(fd);
  errno = savedErrno;
  if (bytes != nullptr) {
    [[maybe_unused]] ssize_t ignored = write(fd, bytes->data(), bytes->size());
  }
  tcsetattr(fd, TCSADRAIN, &savedSettings);
}

extern "C" void OnTermination(int signal) {
  // The two need not match: SIGINT followed by SIGTERM ends the process by SIGTERM.
  if (terminationSignal != 0) {
    // Asked a second time: the program did not get round to ending, so end it now.
    RestoreAtOnce();
    RaiseWithDefaultAction(signal);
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

extern "C" void RestoreAtExit() {
  RestoreAtOnce();
}

// The full mask keeps other signals from interrupting a handler. A failed install takes no slot,
// so UninstallAll passes it over.
void InstallOne(int signal, void (*handler)(int), int flags) {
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

void UninstallAll() {
  while (installedCount > 0) {
    --installedCount;
    sigaction(installed[installedCount].signal, &installed[installedCount].previous, nullptr);
  }
}

bool TakeFlag(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

bool Open() {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  wakeRead = wake[0];
  wakeWrite = wake[1];
  terminationSignal = 0;
  resized = 0;
  stopRequested = 0;
  continued = 0;
  return true;
}

void Close() {
  UninstallAll();
  modesEntered = false;
  restoreFd = -1;
  answersAwaitedUntilMs = 0;
  const int fd = wakeWrite.exchange(-1);
  if (fd >= 0) close(fd);
  if (wakeRead >= 0) close(wakeRead);
  wakeRead = -1;
}

void SetRestore(int fd, const termios& settings, const std::string* bytes) {
  modesEntered = false;
  savedSettings = settings;
  restoreBytes = bytes;
  restoreFd = fd;
}

void SetRestoreBytes(const std::string* bytes) {
  restoreBytes = bytes;
}

void SetAnswersAwaited(std::uint64_t untilMs) {
  answersAwaitedUntilMs = untilMs;
}

void SetModesEntered(bool entered) {
  modesEntered = entered;
}

void Install() {
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);  // a stack overflow still reaches the crash handler
  for (int signal : EndSignals) InstallOne(signal, OnTermination, SA_RESTART);
  for (int signal : FlagSignals) InstallOne(signal, OnFlagSignal, SA_RESTART);
  for (int signal : CrashSignals)
    InstallOne(signal, OnCrash, static_cast<int>(SA_RESETHAND | SA_ONSTACK));
  // An atexit hook cannot be removed, so it is registered once and finds nothing to undo after
  // Close.
  if (!atExitRegistered) atExitRegistered = std::atexit(RestoreAtExit) == 0;
}

int WakeFd() {
  return wakeRead;
}

// Relies on the nonblocking pipe to end the loop. Drain before taking the flags: a signal arriving
// in between then leaves a fresh byte.
void DrainWakeups() {
  char buffer[64];
  while (read(wakeRead, buffer, sizeof buffer) > 0) {
  }
}

int TerminationSignal() {
  return terminationSignal;
}
bool TakeResized() {
  return TakeFlag(resized);
}
bool TakeStopRequest() {
  return TakeFlag(stopRequested);
}
bool TakeContinued() {
  return TakeFlag(continued);
}

void StopProcess() {
  RaiseWithDefaultAction(SIGTSTP);
  struct sigaction action {};
  action.sa_handler = OnFlagSignal;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Bypasses InstallOne, whose slot for SIGTSTP already holds the action from before Install.
  sigaction(SIGTSTP, &action, nullptr);
  stopRequested = 0;
  continued = 0;
}

void RaiseWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The default goes in before the unblocking, which may deliver a signal already pending.
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

}  // namespace TerminalSignals

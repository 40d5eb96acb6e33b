// The terminal console on a pty: the modes it enters, and that every way out (a signal asking the
// program to end, a crash, a stop) gives the terminal back.
#include "platform/terminal/terminal_console.h"

#include "platform/pc.h"
#include "platform/program_exit.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* Entered = "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* Restored =
    "\x1b[?2026l\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr const char* LeftScreen = "\x1b[?7h\x1b[?1049l";
constexpr const char* Done = "<done>";

// Runs a body in a child process on a new 80x25 pty and collects what it writes.
class PtyChild {
 public:
  // As a job, the body runs in a process group of its own in the foreground of the pty, under a
  // parent in the same session, as a shell runs a program (a stop is then not ignored, as it is for
  // an orphaned process group).
  explicit PtyChild(const std::function<void()>& body, bool asJob = false) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int pidPipe[2];
    if (pipe(pidPipe) != 0) return;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      close(pidPipe[0]);
      if (asJob) RunAsJob(body, pidPipe[1]);
      body();
      _exit(99);
    }
    close(pidPipe[1]);
    target_ = pid_;
    if (asJob && read(pidPipe[0], &target_, sizeof target_) != sizeof target_) target_ = -1;
    close(pidPipe[0]);
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return pid_ > 0 && target_ > 0; }
  // The process that runs the body, for signals.
  pid_t pid() const { return target_; }
  // Whether that process is stopped.
  bool Stopped() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream stat("/proc/" + std::to_string(target_) + "/stat");
      std::string pid, name, state;
      stat >> pid >> name >> state;
      if (state == "T") return true;
      usleep(10000);
    }
    return false;
  }
  const std::string& output() const { return output_; }

  // Reads until the text appears after `from` in the output; answers cursor position requests.
  bool WaitFor(const std::string& text, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(100)) return false;
    }
    return true;
  }
  // The child's terminal settings (the master shares them).
  termios Settings() const {
    termios settings{};
    tcgetattr(master_, &settings);
    return settings;
  }
  // A new size for the pty; the kernel tells the child with SIGWINCH.
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void Send(const std::string& bytes) {
    [[maybe_unused]] ssize_t ignored = write(master_, bytes.data(), bytes.size());
  }
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
  }

 private:
  [[noreturn]] static void RunAsJob(const std::function<void()>& body, int pidPipe) {
    const pid_t job = fork();
    if (job == 0) {
      signal(SIGTTOU, SIG_IGN);
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      body();
      _exit(99);
    }
    [[maybe_unused]] ssize_t ignored = write(pidPipe, &job, sizeof job);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  bool ReadSome(int timeoutMs) {
    pollfd entry{master_, POLLIN, 0};
    if (poll(&entry, 1, timeoutMs) < 0) return errno == EINTR;
    if ((entry.revents & POLLIN) == 0) return (entry.revents & (POLLHUP | POLLERR)) == 0;
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(count));
    for (std::size_t at; (at = output_.find("\x1b[6n", answered_)) != std::string::npos;) {
      answered_ = at + 4;
      Send("\x1b[1;1R");
    }
    return true;
  }

  pid_t pid_ = -1, target_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string output_;
  std::size_t answered_ = 0;
};

bool Raw(const termios& settings) {
  return (settings.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}
bool Cooked(const termios& settings) {
  return (settings.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
}

// The child: takes the terminal, shows a screen, and waits for input until asked to end; after
// giving the terminal back it says so and waits for a line, so the test can look at the settings.
void WaitUntilAskedToEnd() {
  std::string error;
  auto console = TerminalConsole::Open(true, error);
  if (!console) _exit(90);
  VideoMemory video;
  console->Present(video, PointerView{});
  std::vector<ConsoleInput> input;
  while (console->TerminationSignal() == 0) console->Poll(input, -1);
  const int signal = console->TerminationSignal();
  console->Restore();
  [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, Done, 6);
  char line[16];
  ignored = read(STDIN_FILENO, line, sizeof line);
  _exit(128 + signal);
}

TEST(TerminalConsole, SignalToEndWakesThePollAndTheTerminalIsGivenBack) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal);
    PtyChild child(WaitUntilAskedToEnd);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor(Entered));
    ASSERT_TRUE(child.WaitFor("\x1b[2J"));  // the first frame
    EXPECT_TRUE(Raw(child.Settings()));
    kill(child.pid(), signal);
    ASSERT_TRUE(child.WaitFor(Done));
    const std::string& out = child.output();
    const std::size_t restored = out.find(Restored);
    ASSERT_NE(restored, std::string::npos);
    EXPECT_NE(out.find("\x1b[6n", restored), std::string::npos);  // input drained
    EXPECT_NE(out.find(LeftScreen, restored), std::string::npos);
    EXPECT_TRUE(Cooked(child.Settings()));
    child.Send("\n");
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
  }
}

TEST(TerminalConsole, SignalToEndCutsADelayShort) {
  PtyChild child([] {
    std::string error;
    auto console = TerminalConsole::Open(true, error);
    if (!console) _exit(90);
    HostClock clock;
    Pc pc(*console, clock, PcSettings{});
    try {
      pc.crt.Delay(60000);
    } catch (const ProgramTerminated& terminated) {
      console->Restore();
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, Done, 6);
      _exit(128 + terminated.signal);
    }
    _exit(1);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("\x1b[2J"));
  kill(child.pid(), SIGTERM);
  ASSERT_TRUE(child.WaitFor(Done));
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

TEST(TerminalConsole, CrashGivesTheTerminalBackAndDiesOfTheSignal) {
  for (int signal : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(signal);
    PtyChild child([signal] {
      std::string error;
      auto console = TerminalConsole::Open(true, error);
      if (!console) _exit(90);
      console->Present(VideoMemory{}, PointerView{});
      if (signal == SIGABRT) std::abort();
      raise(signal);
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor(Entered));
    ASSERT_TRUE(child.WaitFor(std::string(Restored) + LeftScreen));
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

TEST(TerminalConsole, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  PtyChild child(WaitUntilAskedToEnd, true);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("\x1b[2J"));
  kill(child.pid(), SIGTSTP);
  ASSERT_TRUE(child.WaitFor(LeftScreen));
  ASSERT_TRUE(child.Stopped());
  EXPECT_TRUE(Cooked(child.Settings()));

  const std::size_t stopped = child.output().size();
  kill(child.pid(), SIGCONT);
  ASSERT_TRUE(child.WaitFor(Entered, stopped));
  ASSERT_TRUE(child.WaitFor("\x1b[2J", stopped));  // everything drawn again
  EXPECT_TRUE(Raw(child.Settings()));

  kill(child.pid(), SIGTERM);
  ASSERT_TRUE(child.WaitFor(Done, stopped));
  child.Send("\n");
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// With no shell left to continue it (an orphaned process group), the kernel ignores a stop: the
// program goes on, with the terminal in its modes and the screen whole.
TEST(TerminalConsole, StopOfAnOrphanedProgramKeepsItRunningOnTheTerminal) {
  PtyChild child(WaitUntilAskedToEnd);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("\x1b[2J"));
  const std::size_t before = child.output().size();
  kill(child.pid(), SIGTSTP);
  ASSERT_TRUE(child.WaitFor(Entered, before));
  ASSERT_TRUE(child.WaitFor("\x1b[2J", before));  // drawn again
  EXPECT_TRUE(Raw(child.Settings()));

  kill(child.pid(), SIGTERM);
  ASSERT_TRUE(child.WaitFor(Done, before));
  child.Send("\n");
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

TEST(TerminalConsole, TooSmallTerminalShowsANoticeUntilItGrows) {
  PtyChild child([] {
    std::string error;
    auto console = TerminalConsole::Open(true, error);
    if (!console) _exit(90);
    VideoMemory video;
    video.Poke(0, 'Q');
    std::vector<ConsoleInput> input;
    while (console->TerminationSignal() == 0) {
      console->Present(video, PointerView{});
      console->Poll(input, 50);
    }
    console->Restore();
    _exit(0);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("Q"));
  std::size_t before = child.output().size();
  child.Resize(60, 20);
  ASSERT_TRUE(child.WaitFor("Please make the terminal at least 80 x 25", before));
  before = child.output().size();
  child.Resize(80, 25);
  ASSERT_TRUE(child.WaitFor("Q", before));
  kill(child.pid(), SIGTERM);
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status));
}

}  // namespace

// A test body run in a child process on a new 80x25 pty, with what it writes collected and its
// cursor position requests answered, as a terminal would.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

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
  // How position requests are answered from the next read on; empty: they are not.
  void AnswerPositions(std::string answer) { positionAnswer_ = std::move(answer); }
  // How secondary device attributes requests (CSI > c) are answered; empty: they are not. By
  // default as xterm answers them.
  void AnswerAttributes(std::string answer) { attributesAnswer_ = std::move(answer); }
  // How requests for the rendition (DECRQSS m) are answered; empty (the default): they are not.
  void AnswerRendition(std::string answer) { renditionAnswer_ = std::move(answer); }
  void Send(const std::string& bytes) {
    [[maybe_unused]] ssize_t ignored = write(master_, bytes.data(), bytes.size());
  }
  // Sends the bytes and waits until the child has read them (as many more bytes read as sent).
  bool SendAndWaitUntilRead(const std::string& bytes) {
    const long long before = BytesRead();
    Send(bytes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (BytesRead() < before + static_cast<long long>(bytes.size())) {
      if (before < 0 || std::chrono::steady_clock::now() > deadline) return false;
      ReadSome(10);
    }
    return true;
  }
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
  }
  // Sends the body a signal and reads until it writes `mark` after `from` in the output.
  bool AskToEnd(int signal, const std::string& mark, std::size_t from = 0) {
    kill(pid(), signal);
    return WaitFor(mark, from);
  }
  // Reaps the child: it exited, with this code.
  ::testing::AssertionResult ExitedWith(int code) {
    const int status = Wait();
    if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "did not exit: " << status;
    if (WEXITSTATUS(status) != code)
      return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(status);
    return ::testing::AssertionSuccess();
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

  // The bytes the child's reads have returned so far; -1 when that cannot be read.
  long long BytesRead() const {
    std::ifstream io("/proc/" + std::to_string(target_) + "/io");
    std::string field;
    long long value = 0;
    while (io >> field >> value) {
      if (field == "rchar:") return value;
    }
    return -1;
  }

  bool ReadSome(int timeoutMs) {
    pollfd entry{master_, POLLIN, 0};
    if (poll(&entry, 1, timeoutMs) < 0) return errno == EINTR;
    if ((entry.revents & POLLIN) == 0) return (entry.revents & (POLLHUP | POLLERR)) == 0;
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(count));
    // Requests are answered in the order they came, as a terminal does.
    for (std::size_t at;
         (at = output_.find("\x1b[>c", attributesAnswered_)) != std::string::npos;) {
      attributesAnswered_ = at + 4;
      if (!attributesAnswer_.empty()) Send(attributesAnswer_);
    }
    for (std::size_t at;
         (at = output_.find("\x1bP$qm\x1b\\", renditionAnswered_)) != std::string::npos;) {
      renditionAnswered_ = at + 7;
      if (!renditionAnswer_.empty()) Send(renditionAnswer_);
    }
    for (std::size_t at; (at = output_.find("\x1b[6n", answered_)) != std::string::npos;) {
      answered_ = at + 4;
      if (!positionAnswer_.empty()) Send(positionAnswer_);
    }
    return true;
  }

  pid_t pid_ = -1, target_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string output_;
  std::size_t answered_ = 0;
  std::string positionAnswer_ = "\x1b[1;1R";
  std::size_t attributesAnswered_ = 0;
  std::string attributesAnswer_ = "\x1b[>41;380;0c";
  std::size_t renditionAnswered_ = 0;
  std::string renditionAnswer_;
};

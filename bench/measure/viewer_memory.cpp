// vorline viewing a 10000-line file of 80-character lines on a pty inside the test terminal
// emulator: the time from Alt+G to the first page on the screen, and the program's peak memory
// (VmHWM) before and while it shows the file.
//
//   viewer_memory PATH_TO_VORLINE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e_support/terminal_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// A field of /proc/PID/status in kB, or -1.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.substr(field.size() + 1).c_str());
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH_TO_VORLINE\n", argv[0]);
    return 2;
  }
  TerminalHarness h;
  std::string dir = h.Directory() + "/big";
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir + "/FILE_ID.DIZ", std::ios::binary);
    for (int i = 0; i < 10000; ++i) {
      std::string line = "Line " + std::to_string(i) + " ";
      while (line.size() < 80) line += static_cast<char>('a' + line.size() % 26);
      out << line << "\r\n";
    }
  }
  const std::string program = std::filesystem::absolute(argv[1]).string();
  if (!h.Start(program, {}, {}, dir)) {
    std::fprintf(stderr, "cannot start %s: %s\n", argv[1], h.Error().c_str());
    return 1;
  }
  if (!h.WaitForText("Get Dir_Info") || !h.WaitForSilence()) {
    std::fprintf(stderr, "the form never appeared:\n%s", h.ScreenText().c_str());
    return 1;
  }
  long formPeak = StatusKb(h.Pid(), "VmHWM");
  Clock::time_point sent = Clock::now();
  h.SendKeys("\x1bg");
  if (!h.WaitForText("Line 6 ")) {
    std::fprintf(stderr, "the file never appeared:\n%s", h.ScreenText().c_str());
    return 1;
  }
  double shownMs = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
  h.WaitForSilence();
  long viewerPeak = StatusKb(h.Pid(), "VmHWM");
  long viewerRss = StatusKb(h.Pid(), "VmRSS");
  std::printf("Alt+G to the first page on the screen: %.2f ms (through the pty and the emulator)\n",
              shownMs);
  std::printf("peak memory: %ld kB with the form, %ld kB viewing the file (resident %ld kB)\n",
              formPeak, viewerPeak, viewerRss);
  h.SendKeys("\x1b");
  h.WaitForSilence();
  h.SendKeys("\x1b");
  auto status = h.WaitExit();
  return status && !status->signaled && status->code == 0 ? 0 : 1;
}

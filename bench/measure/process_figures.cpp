// Whole-process figures of a full-screen program on a pty inside the test terminal emulator:
// start-up time, processor time and wakeups while it idles, and the time from a key written to the
// terminal to the first byte of the redrawn screen.
//
//   process_figures [options] PROGRAM [ARGUMENT...]
//     --idle-seconds N   how long to watch the idle program (default 5)
//     --key BYTES        the key sent for the latency figure, with \e \r \n \t \\ \xHH escapes
//                        (default x)
//     --keys N           how many times (default 20)
//     --ready TEXT       wait for this text on the screen before measuring
//     --env NAME=VALUE   add to the program's environment (repeatable)
//
// Processor time is the sum of the program's threads' run time (/proc/PID/task/*/schedstat);
// wakeups are their voluntary and involuntary context switches (/proc/PID/task/*/status).
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support/terminal_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double idleSeconds = 5;
  std::string key = "x";
  int keys = 20;
  std::string ready;
  std::vector<std::string> env;
  std::string program;
  std::vector<std::string> args;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    switch (c) {
      case 'e':
        out += '\x1b';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        int value = 0, digits = 0;
        while (digits < 2 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
          value = value * 16 + HexDigit(text[++i]);
          ++digits;
        }
        out += static_cast<char>(value);
        break;
      }
      default:
        out += c;
        break;
    }
  }
  return out;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) != 0) break;
    if (i + 1 == argc) return false;
    std::string value = argv[++i];
    if (a == "--idle-seconds")
      o.idleSeconds = std::atof(value.c_str());
    else if (a == "--key")
      o.key = Unescape(value);
    else if (a == "--keys")
      o.keys = std::max(1, std::atoi(value.c_str()));
    else if (a == "--ready")
      o.ready = value;
    else if (a == "--env")
      o.env.push_back(value);
    else
      return false;
  }
  if (i == argc) return false;
  o.program = argv[i++];
  for (; i < argc; ++i) o.args.emplace_back(argv[i]);
  return o.idleSeconds > 0;
}

struct ProcessCounters {
  double cpuSeconds = 0;
  long long contextSwitches = 0;
  bool ok = false;
};

// Sums the counters over the process's threads.
ProcessCounters ReadCounters(pid_t pid) {
  ProcessCounters c;
  std::error_code error;
  std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long runNs = 0;
    if (schedstat >> runNs) {
      c.cpuSeconds += static_cast<double>(runNs) / 1e9;
      c.ok = true;
    }
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        c.contextSwitches += std::atoll(line.substr(line.find(':') + 1).c_str());
      }
    }
  }
  return c;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Waits for the terminal to become readable; the moment it did, or nothing on timeout.
bool WaitReadable(int fd, int timeoutMs, Clock::time_point& when) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  when = Clock::now();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: %s [--idle-seconds N] [--key BYTES] [--keys N] [--ready TEXT] "
                 "[--env NAME=VALUE] PROGRAM [ARGUMENT...]\n",
                 argv[0]);
    return 2;
  }

  TerminalHarness h;
  Clock::time_point started = Clock::now();
  if (!h.Start(o.program, o.args, o.env)) {
    std::fprintf(stderr, "cannot start %s: %s\n", o.program.c_str(), h.Error().c_str());
    return 1;
  }
  std::printf("program: %s\n", o.program.c_str());

  // Start-up: the first byte, and the end of the first screen (the last byte before a quiet spell).
  if (!h.WaitFor([&] { return h.BytesReceived() > 0; })) {
    std::fprintf(stderr, "the program wrote nothing\n");
    return 1;
  }
  double firstByteMs = Ms(h.LastOutputTime() - started);
  if (!o.ready.empty() && !h.WaitForText(o.ready)) {
    std::fprintf(stderr, "\"%s\" never appeared; the screen:\n%s", o.ready.c_str(),
                 h.ScreenText().c_str());
    return 1;
  }
  if (!h.WaitForSilence()) {
    std::fprintf(stderr, "the program does not stop writing\n");
    return 1;
  }
  std::printf(
      "start-up: first byte after %.2f ms, first screen complete after %.2f ms (%zu bytes)\n",
      firstByteMs, Ms(h.LastOutputTime() - started), h.BytesReceived());

  // Idle.
  ProcessCounters before = ReadCounters(h.Pid());
  std::size_t bytesBefore = h.BytesReceived();
  Clock::time_point idleStart = Clock::now();
  auto idleEnd = idleStart + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(o.idleSeconds));
  while (Clock::now() < idleEnd && !h.OutputClosed()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(idleEnd - Clock::now());
    h.Pump(static_cast<int>(std::max<long long>(left.count(), 1)));
  }
  ProcessCounters after = ReadCounters(h.Pid());
  double idleSeconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
  if (!before.ok || !after.ok) {
    std::fprintf(stderr, "no /proc/PID/task/*/schedstat here\n");
  } else {
    double cpuPercent = (after.cpuSeconds - before.cpuSeconds) / idleSeconds * 100;
    double wakeups =
        static_cast<double>(after.contextSwitches - before.contextSwitches) / idleSeconds;
    std::printf(
        "idle %.1f s: cpu %.3f %% of one core (goal < 1 %%), %.1f wakeups/s, %zu bytes "
        "written\n",
        idleSeconds, cpuPercent, wakeups, h.BytesReceived() - bytesBefore);
  }

  // Key to screen.
  std::vector<double> latencies, redraws;
  std::size_t responseBytes = 0;
  int unanswered = 0;
  for (int i = 0; i < o.keys && !h.OutputClosed(); ++i) {
    h.WaitForSilence();
    std::size_t bytesAtKey = h.BytesReceived();
    Clock::time_point sent = Clock::now();
    h.SendKeys(o.key);
    Clock::time_point firstByte;
    if (!WaitReadable(h.MasterFd(), 2000, firstByte)) {
      ++unanswered;
      continue;
    }
    h.WaitForSilence();
    latencies.push_back(Ms(firstByte - sent));
    redraws.push_back(Ms(h.LastOutputTime() - sent));
    responseBytes += h.BytesReceived() - bytesAtKey;
  }
  if (!latencies.empty()) {
    std::sort(latencies.begin(), latencies.end());
    std::sort(redraws.begin(), redraws.end());
    auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    std::printf("key to first byte: min %.3f ms, median %.3f ms, max %.3f ms over %zu keys\n",
                latencies.front(), median(latencies), latencies.back(), latencies.size());
    std::printf("key to end of redraw: median %.3f ms, max %.3f ms; %.0f bytes per key\n",
                median(redraws), redraws.back(),
                static_cast<double>(responseBytes) / static_cast<double>(latencies.size()));
  }
  if (unanswered > 0) std::printf("keys without a redraw within 2 s: %d\n", unanswered);

  // The end: a SIGTERM must give the terminal back.
  h.Kill(SIGTERM);
  auto status = h.WaitExit();
  std::string why;
  bool restored = h.TerminalRestored(&why);
  if (!status) {
    std::printf("end: still running 10 s after SIGTERM\n");
  } else if (status->signaled) {
    std::printf("end: signal %d; terminal %s\n", status->signal,
                restored ? "restored" : ("not restored: " + why).c_str());
  } else {
    std::printf("end: exit status %d; terminal %s\n", status->code,
                restored ? "restored" : ("not restored: " + why).c_str());
  }
  return 0;
}

// Our programs against the terminal tools a user would pick instead, each on its own pty inside
// the test terminal emulator at 80x25, measured in one run: wakeups while the program waits for
// the user, and per action the processor time, the bytes written and the time until the screen is
// complete. Prints a table with the ratio of each figure to vorline's.
//
//   peer_figures [--idle-seconds N] [--actions N] BIN_DIR
//
// BIN_DIR holds vorline and echo_keys; dialog, whiptail and less are taken from PATH and left out,
// with a note, when missing. The actions: vorline, a character typed into its remark's entry
// field, and the pointer moved by one cell; echo_keys, a key echoed; dialog and whiptail, a
// character typed into an input box; less, a line scrolled. Typing goes in runs of ten characters
// rubbed out again, so that no field fills.
//
// Processor time is the program's run time (/proc/PID/task/*/schedstat); wakeups are its voluntary
// and involuntary context switches (/proc/PID/task/*/status).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support/terminal_harness.h"
#include "find_in_path.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counters {
  double cpuSeconds = 0;
  long long switches = 0;
};

Counters ReadCounters(pid_t pid) {
  Counters c;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long runNs = 0;
    if (schedstat >> runNs) c.cpuSeconds += static_cast<double>(runNs) / 1e9;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        c.switches += std::atoll(line.substr(line.find(':') + 1).c_str());
      }
    }
  }
  return c;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Case {
  std::string name;    // the column's title
  std::string action;  // what one action is
  std::string program;
  std::vector<std::string> args;
  std::string ready;  // on the screen once the program waits for the user
  // Sends action number i.
  std::function<void(TerminalHarness&, int)> act;
  // Writes files the program needs into the harness's directory.
  std::function<void(const std::string&)> prepare;
};

struct Figures {
  bool ran = false;
  std::string note;
  double firstScreenMs = 0;
  long long idleWakeups = 0;
  double cpuMsPerAction = 0;
  double bytesPerAction = 0;
  std::size_t smallestAction = 0;
  double latencyMs = 0;
};

constexpr int QuietMs = 60;  // longer than any of the programs' Esc timeouts is not needed here

Figures Measure(const Case& c, double idleSeconds, int actions) {
  Figures f;
  TerminalHarness h;
  if (c.prepare) c.prepare(h.Directory());
  const Clock::time_point started = Clock::now();
  if (!h.Start(c.program, c.args, {}, h.Directory())) {
    f.note = "cannot start: " + h.Error();
    return f;
  }
  if (!h.WaitForText(c.ready) || !h.WaitForSilence(QuietMs)) {
    f.note = "never showed \"" + c.ready + "\"";
    return f;
  }
  f.firstScreenMs = Ms(h.LastOutputTime() - started);

  const Counters idleStart = ReadCounters(h.Pid());
  const auto idleEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(idleSeconds));
  while (Clock::now() < idleEnd && !h.OutputClosed()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(idleEnd - Clock::now());
    h.Pump(static_cast<int>(std::max<long long>(left.count(), 1)));
  }
  f.idleWakeups = ReadCounters(h.Pid()).switches - idleStart.switches;

  std::vector<double> latencies;
  std::size_t bytes = 0;
  f.smallestAction = static_cast<std::size_t>(-1);
  const Counters actionStart = ReadCounters(h.Pid());
  for (int i = 0; i < actions && !h.OutputClosed(); ++i) {
    const std::size_t before = h.BytesReceived();
    const Clock::time_point sent = Clock::now();
    c.act(h, i);
    h.WaitForSilence(QuietMs);
    const std::size_t written = h.BytesReceived() - before;
    if (written == 0) continue;
    latencies.push_back(Ms(h.LastOutputTime() - sent));
    bytes += written;
    f.smallestAction = std::min(f.smallestAction, written);
  }
  const Counters actionEnd = ReadCounters(h.Pid());
  h.Kill(SIGTERM);
  h.WaitExit(2000);
  if (latencies.empty()) {
    f.note = "no action redrew the screen";
    return f;
  }
  const auto count = static_cast<double>(latencies.size());
  f.cpuMsPerAction = (actionEnd.cpuSeconds - actionStart.cpuSeconds) * 1000 / count;
  f.bytesPerAction = static_cast<double>(bytes) / count;
  f.latencyMs = Median(latencies);
  f.ran = true;
  return f;
}

std::vector<Case> Cases(const std::string& bin) {
  auto pointerStep = [](TerminalHarness& h, int i) { h.SendMouseMove(40 + i % 2, 12); };
  auto typeLetter = [](TerminalHarness& h, int i) {
    // Typed in runs of ten, then rubbed out, so that the field never fills.
    h.SendKeys(i % 20 < 10 ? "a" : "\x7f");
  };
  auto scrollLine = [](TerminalHarness& h, int i) { h.SendKeys(i % 200 < 100 ? "j" : "k"); };
  auto longFile = [](const std::string& dir) {
    std::ofstream out(dir + "/long.txt");
    for (int i = 1; i <= 400; ++i) out << "Line " << i << " of a text that less shows.\n";
  };
  const std::vector<std::string> inputBox = {"--inputbox", "Name of the remark", "10", "50"};
  return {
      {"vorline", "a typed character", bin + "/vorline", {}, "Remark", typeLetter, nullptr},
      {"vorline pointer", "pointer one cell", bin + "/vorline", {}, "Remark", pointerStep, nullptr},
      {"echo_keys", "a key echoed", bin + "/echo_keys", {}, "", typeLetter, nullptr},
      {"dialog", "a typed character", FindInPath("dialog"), inputBox, "Name of the remark",
       typeLetter, nullptr},
      {"whiptail", "a typed character", FindInPath("whiptail"), inputBox, "Name of the remark",
       typeLetter, nullptr},
      {"less",
       "scroll a line",
       FindInPath("less"),
       {"long.txt"},
       "Line 1 of",
       scrollLine,
       longFile},
  };
}

}  // namespace

int main(int argc, char** argv) {
  double idleSeconds = 10;
  int actions = 200;
  int i = 1;
  for (; i + 1 < argc && std::string(argv[i]).rfind("--", 0) == 0; i += 2) {
    const std::string option = argv[i];
    if (option == "--idle-seconds") {
      idleSeconds = std::atof(argv[i + 1]);
    } else if (option == "--actions") {
      actions = std::max(1, std::atoi(argv[i + 1]));
    } else {
      break;
    }
  }
  if (i + 1 != argc || idleSeconds <= 0) {
    std::fprintf(stderr, "usage: %s [--idle-seconds N] [--actions N] BIN_DIR\n", argv[0]);
    return 2;
  }

  const std::vector<Case> cases = Cases(argv[i]);
  std::vector<Figures> figures;
  for (const Case& c : cases) {
    if (c.program.empty()) {
      Figures missing;
      missing.note = "not installed (Debian package " + c.name + ")";
      figures.push_back(missing);
    } else {
      figures.push_back(Measure(c, idleSeconds, actions));
    }
    std::fprintf(stderr, "%s: %s\n", c.name.c_str(),
                 figures.back().ran ? "measured" : figures.back().note.c_str());
  }

  std::printf("80x25, %.0f s of idle after the first screen, %d actions each\n\n", idleSeconds,
              actions);
  std::printf("| figure |");
  for (const Case& c : cases) std::printf(" %s |", c.name.c_str());
  std::printf("\n|---|");
  for (std::size_t k = 0; k < cases.size(); ++k) std::printf("---|");
  std::printf("\n");
  const Figures& ours = figures.front();
  auto row = [&](const char* title, const std::function<double(const Figures&)>& value,
                 const char* format, bool withAction) {
    std::printf("| %s |", title);
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const Figures& f = figures[k];
      if (!f.ran) {
        std::printf(" - |");
        continue;
      }
      std::printf(" ");
      std::printf(format, value(f));
      if (withAction && k > 0) std::printf(" (%s)", cases[k].action.c_str());
      if (k > 0 && ours.ran && value(f) > 0) std::printf(", vorline %.2fx", value(ours) / value(f));
      std::printf(" |");
    }
    std::printf("\n");
  };
  std::printf("| wakeups in %.0f s of idle |", idleSeconds);
  for (const Figures& f : figures) {
    if (f.ran) {
      std::printf(" %lld |", f.idleWakeups);
    } else {
      std::printf(" - |");
    }
  }
  std::printf("\n");
  row(
      "processor time per action (ms)", [](const Figures& f) { return f.cpuMsPerAction; }, "%.3f",
      true);
  row(
      "action to screen complete, median (ms)", [](const Figures& f) { return f.latencyMs; },
      "%.3f", false);
  row(
      "bytes per action", [](const Figures& f) { return f.bytesPerAction; }, "%.1f", true);
  row(
      "bytes for the smallest action",
      [](const Figures& f) { return static_cast<double>(f.smallestAction); }, "%.0f", false);
  row(
      "first screen complete (ms)", [](const Figures& f) { return f.firstScreenMs; }, "%.1f",
      false);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    if (!figures[k].ran) std::printf("\n%s: %s", cases[k].name.c_str(), figures[k].note.c_str());
  }
  std::printf("\n");
  return 0;
}

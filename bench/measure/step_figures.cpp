// vorline's single steps beside the nearest step of a peer (less, dialog) or of its own, each on
// its own pty inside the test terminal emulator at 80x25, in one run; every figure is taken
// several times and given as the median and the spread (smallest to largest):
//   - the first screen complete after the start (vorline, less, dialog);
//   - Tab into the remark field, beside the form's other Tab steps;
//   - a search for a text that is not there, from Enter to the notice complete on the screen
//     (vorline's viewer, less);
//   - --version as a whole process, from the start to its end (vorline, setup, less);
//   - bytes for Backspace at the end of a text (vorline's remark, dialog's input box);
//   - bytes of a full repaint (after a change of the terminal's size), beside the bytes of the
//     glyphs of its non-blank cells.
//
//   step_figures [--runs N] BIN_DIR
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support/terminal_harness.h"
#include "find_in_path.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int QuietMs = 60;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// "median (smallest-largest)", or "-" when nothing was measured.
std::string Spread(std::vector<double> v, const char* format = "%.2f") {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  auto text = [&](double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer);
  };
  return text(v[v.size() / 2]) + " (" + text(v.front()) + "-" + text(v.back()) + ")";
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

const std::vector<std::string> InputBox = {"--inputbox", "Name of the remark", "10", "50"};

// The time from the start until the screen is complete (the last byte before a quiet spell).
std::vector<double> FirstScreens(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& ready, int runs,
                                 const std::function<void(const std::string&)>& prepare = {}) {
  std::vector<double> times;
  for (int run = 0; run < runs && !program.empty(); ++run) {
    TerminalHarness h;
    if (prepare) prepare(h.Directory());
    const Clock::time_point started = Clock::now();
    if (!h.Start(program, args, {}, h.Directory())) break;
    if (h.WaitForText(ready) && h.WaitForSilence(QuietMs)) {
      times.push_back(Ms(h.LastOutputTime() - started));
    }
    h.Kill(SIGTERM);
    h.WaitExit(2000);
  }
  return times;
}

// Sends the bytes and gives the time until the screen is complete (with the text, when one is
// given: a pause before it does not end the step), with the bytes written.
double Step(TerminalHarness& h, const std::string& keys, std::size_t* bytes = nullptr,
            const std::string& shown = {}) {
  h.WaitForSilence(QuietMs);
  const std::size_t before = h.BytesReceived();
  const Clock::time_point sent = Clock::now();
  h.SendKeys(keys);
  if (!shown.empty()) h.WaitForText(shown, 2000);
  h.WaitForSilence(QuietMs);
  if (bytes != nullptr) *bytes = h.BytesReceived() - before;
  return h.BytesReceived() == before ? 0 : Ms(h.LastOutputTime() - sent);
}

// The form's Tab ring of eight: seven steps, then the one back into the remark.
void TabSteps(const std::string& vorline, int runs, std::vector<double>& intoRemark,
              std::vector<double>& others) {
  TerminalHarness h;
  if (!h.Start(vorline, {}, {}, h.Directory()) || !h.WaitForText("Remark")) return;
  for (int run = 0; run < runs; ++run) {
    for (int step = 1; step <= 8; ++step) {
      const double ms = Step(h, "\t");
      (step == 8 ? intoRemark : others).push_back(ms);
    }
  }
  h.Kill(SIGTERM);
  h.WaitExit(2000);
}

// Enter on a search for a text that is not in the file, to the notice complete on the screen.
std::vector<double> VorlineNotFound(const std::string& vorline, int runs) {
  std::vector<double> times;
  TerminalHarness h;
  WriteFile(h.Directory() + "/FILE_ID.DIZ", "First line of the text\r\nSecond line\r\n");
  if (!h.Start(vorline, {}, {}, h.Directory())) return times;
  h.WaitForText("Remark");
  h.SendKeys("\x1bg");  // Get Dir_Info
  if (!h.WaitForText("First line of the text")) return times;
  for (int run = 0; run < runs; ++run) {
    // A right double click on the blank part of the first line asks for the text to search.
    h.WaitForSilence(QuietMs);
    const auto at = h.FindText("First line of the text");
    if (!at) break;
    h.SendClick(MouseButton::Right, at->first + 40, at->second);
    h.SendClick(MouseButton::Right, at->first + 40, at->second);
    if (!h.WaitForText("finder", 2000)) {
      std::fprintf(stderr, "vorline's finder did not open:\n%s", h.ScreenText().c_str());
      break;
    }
    Step(h, "absent");
    const double ms = Step(h, "\r", nullptr, "Text not found");
    if (!h.ScreenContains("Text not found")) {
      std::fprintf(stderr, "vorline found nothing to say:\n%s", h.ScreenText().c_str());
      break;
    }
    times.push_back(ms);
    Step(h, "\r");  // the notice's OK
  }
  h.Kill(SIGTERM);
  h.WaitExit(2000);
  return times;
}

std::vector<double> LessNotFound(const std::string& less, int runs) {
  std::vector<double> times;
  if (less.empty()) return times;
  TerminalHarness h;
  std::string text;
  for (int i = 1; i <= 400; ++i) text += "Line " + std::to_string(i) + " of a text.\n";
  WriteFile(h.Directory() + "/long.txt", text);
  if (!h.Start(less, {"long.txt"}, {}, h.Directory()) || !h.WaitForText("Line 1 of")) return times;
  for (int run = 0; run < runs; ++run) {
    Step(h, "/absent");
    const double ms = Step(h, "\r", nullptr, "Pattern not found");
    if (!h.ScreenContains("Pattern not found")) break;
    times.push_back(ms);
    Step(h, "\r");
  }
  h.Kill(SIGTERM);
  h.WaitExit(2000);
  return times;
}

// A whole process: spawned with its output to /dev/null, waited for.
std::vector<double> VersionRuns(const std::string& program, int runs) {
  std::vector<double> times;
  if (program.empty()) return times;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string name = program, option = "--version";
  char* argv[] = {name.data(), option.data(), nullptr};
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) break;
    int status = 0;
    waitpid(pid, &status, 0);
    times.push_back(Ms(Clock::now() - started));
  }
  posix_spawn_file_actions_destroy(&actions);
  return times;
}

// Backspace at the end of "abc" in the field that has the focus; the character is typed back
// after each.
std::vector<double> BackspaceBytes(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& ready, int runs) {
  std::vector<double> bytes;
  if (program.empty()) return bytes;
  TerminalHarness h;
  if (!h.Start(program, args, {}, h.Directory()) || !h.WaitForText(ready)) return bytes;
  Step(h, "abc");
  for (int run = 0; run < runs; ++run) {
    std::size_t written = 0;
    Step(h, "\x7f", &written);
    bytes.push_back(static_cast<double>(written));
    Step(h, "c");
  }
  h.Kill(SIGTERM);
  h.WaitExit(2000);
  return bytes;
}

// The bytes of a repaint after the terminal grew by a row, and the ratio to the glyph bytes of
// the non-blank cells it shows.
void RepaintBytes(const std::string& program, const std::vector<std::string>& args,
                  const std::string& ready, int runs, std::vector<double>& bytes,
                  std::vector<double>& ratios,
                  const std::function<void(const std::string&)>& prepare = {}) {
  if (program.empty()) return;
  TerminalHarness h;
  if (prepare) prepare(h.Directory());
  if (!h.Start(program, args, {}, h.Directory()) || !h.WaitForText(ready)) return;
  for (int run = 0; run < runs; ++run) {
    h.WaitForSilence(QuietMs);
    const std::size_t before = h.BytesReceived();
    h.Resize(80, run % 2 == 0 ? 26 : 25);
    h.WaitForSilence(QuietMs);
    const auto written = static_cast<double>(h.BytesReceived() - before);
    std::size_t glyphs = 0;
    for (int row = 1; row <= h.Rows(); ++row) {
      for (int column = 1; column <= h.Columns(); ++column) {
        const ScreenCell cell = h.Cell(column, row);
        if (cell.glyph != U' ') glyphs += cell.utf8.size();
      }
    }
    bytes.push_back(written);
    if (glyphs > 0) ratios.push_back(written / static_cast<double>(glyphs));
  }
  h.Kill(SIGTERM);
  h.WaitExit(2000);
}

void Row(const char* figure, const std::string& ours, const std::string& peerName,
         const std::string& peer) {
  std::printf("| %s | %s | %s | %s |\n", figure, ours.c_str(), peerName.c_str(), peer.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--runs") {
    runs = std::max(1, std::atoi(argv[i + 1]));
    i += 2;
  }
  if (i + 1 != argc) {
    std::fprintf(stderr, "usage: %s [--runs N] BIN_DIR\n", argv[0]);
    return 2;
  }
  // The programs start in directories of their own.
  char* resolved = realpath(argv[i], nullptr);
  const std::string bin = resolved != nullptr ? resolved : argv[i];
  std::free(resolved);
  const std::string vorline = bin + "/vorline", setup = bin + "/setup";
  const std::string less = FindInPath("less"), dialog = FindInPath("dialog");
  auto longFile = [](const std::string& dir) {
    std::string text;
    for (int n = 1; n <= 400; ++n) text += "Line " + std::to_string(n) + " of a text.\n";
    WriteFile(dir + "/long.txt", text);
  };

  std::printf("80x25, %d runs of each figure: median (smallest-largest)\n\n", runs);
  std::printf("| figure | vorline | peer | peer's figure |\n|---|---|---|---|\n");
  const std::string firstScreen = Spread(FirstScreens(vorline, {}, "Remark", runs));
  Row("first screen complete (ms)", firstScreen, "less",
      Spread(FirstScreens(less, {"long.txt"}, "Line 1 of", runs, longFile)));
  Row("first screen complete (ms)", firstScreen, "dialog --inputbox",
      Spread(FirstScreens(dialog, InputBox, "Name of the remark", runs)));

  std::vector<double> intoRemark, otherTabs;
  TabSteps(vorline, runs, intoRemark, otherTabs);
  Row("Tab into the remark (ms)", Spread(intoRemark, "%.3f"), "vorline's other Tab steps",
      Spread(otherTabs, "%.3f"));
  Row("Enter on an absent text to the notice complete (ms)",
      Spread(VorlineNotFound(vorline, runs), "%.3f"), "less",
      Spread(LessNotFound(less, runs), "%.3f"));

  const int processes = runs * 5;
  const std::string version = Spread(VersionRuns(vorline, processes), "%.3f");
  Row("--version as a whole process (ms)", version, "less",
      Spread(VersionRuns(less, processes), "%.3f"));
  Row("--version as a whole process (ms), setup", Spread(VersionRuns(setup, processes), "%.3f"),
      "less", "(as above)");

  Row("bytes for Backspace at the end of a text",
      Spread(BackspaceBytes(vorline, {}, "Remark", runs), "%.0f"), "dialog --inputbox",
      Spread(BackspaceBytes(dialog, InputBox, "Name of the remark", runs), "%.0f"));
  std::vector<double> ourBytes, ourRatios, lessBytes, lessRatios;
  RepaintBytes(vorline, {}, "Remark", runs, ourBytes, ourRatios);
  RepaintBytes(less, {"long.txt"}, "Line 1 of", runs, lessBytes, lessRatios, longFile);
  Row("full repaint (bytes)", Spread(ourBytes, "%.0f"), "less", Spread(lessBytes, "%.0f"));
  Row("full repaint / glyph bytes of its non-blank cells", Spread(ourRatios), "less",
      Spread(lessRatios));
  return 0;
}

// A smoke test in a second real terminal: echo_keys inside a detached tmux session, driven with
// send-keys and read back with capture-pane. tmux sends keys in its own forms and redraws what the
// program shows through its own terminal model, so glyphs, keys and the way out are checked against
// an implementation other than libvterm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "e2e_support/terminal_harness.h"

namespace {

class TmuxSession {
 public:
  explicit TmuxSession(const std::string& directory)
      : directory_(directory), socket_(directory + "/tmux.sock") {
    std::ofstream config(directory + "/tmux.conf");
    // The pane's TERM is fixed, so that what the programs choose from it is known.
    config
        << "set -g status off\nset -g remain-on-exit on\nset -g default-terminal tmux-256color\n";
  }
  ~TmuxSession() { Run("kill-server"); }

  // Runs a tmux command against the session's own server, in a minimal environment; its output.
  std::string Run(const std::string& arguments) const {
    std::string command = "env -i HOME=" + directory_ +
                          " PATH=/usr/local/bin:/usr/bin:/bin TERM=xterm-256color "
                          "VOR_DRIVES=C=" +
                          directory_ + " tmux -S " + socket_ + " -f " + directory_ + "/tmux.conf " +
                          arguments + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
      pclose(pipe);
    }
    return output;
  }
  // The pane's screen, with its scrolled-off history when asked.
  std::string Capture(bool escapes = false, bool history = false) const {
    return Run(std::string("capture-pane -p") + (escapes ? " -e" : "") + (history ? " -S -" : "") +
               " -t vor");
  }
  // Polls the pane until it shows the text (tmux has no way to wait for content).
  bool WaitForText(const std::string& text, bool history = false) const {
    return Poll([&] { return Capture(false, history).find(text) != std::string::npos; });
  }
  // Polls until a format (display-message -p) gives the value.
  bool WaitForFormat(const std::string& format, const std::string& value) const {
    return Poll([&] { return Format(format) == value; });
  }
  std::string Format(const std::string& format) const {
    std::string out = Run("display-message -p -t vor '" + format + "'");
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

 private:
  template <typename Predicate>
  static bool Poll(Predicate done) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(TerminalHarness::DefaultTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::string directory_, socket_;
};

bool HaveTmux() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

TEST(TmuxSmoke, EchoKeysShowsItsScreenTakesKeysAndEnds) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // The harness provides the temporary directory; the program runs in tmux, not on its pty.
  TerminalHarness scratch;
  TmuxSession tmux(scratch.Directory());
  std::string started = tmux.Run("new-session -d -s vor -x 80 -y 25 -c " + scratch.Directory() +
                                 " " + BuiltProgram("echo_keys"));
  ASSERT_TRUE(tmux.WaitForText("last key: none")) << started << tmux.Capture();

  std::string colours = tmux.Capture(true);
  EXPECT_NE(colours.find("\u263A"), std::string::npos) << colours;  // 01h
  EXPECT_NE(colours.find("\u2302"), std::string::npos) << colours;  // 7Fh
  EXPECT_NE(colours.find("\u2591"), std::string::npos) << colours;  // B0h
  EXPECT_NE(colours.find("\u2588"), std::string::npos) << colours;  // DBh
  // The PC's blue background (#0000AA) as the nearest of the 256 colours (TERM=tmux-256color).
  EXPECT_NE(colours.find("48;5;19m"), std::string::npos) << colours;

  const std::string modes = "#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}";
  EXPECT_EQ(tmux.Format(modes), "111");

  tmux.Run("send-keys -t vor a");
  EXPECT_TRUE(tmux.WaitForText("char=097 scan=030 shift=00 count=1")) << tmux.Capture();
  tmux.Run("send-keys -t vor Up");
  EXPECT_TRUE(tmux.WaitForText("char=000 scan=072 shift=00 count=2")) << tmux.Capture();
  tmux.Run("send-keys -t vor F10");
  EXPECT_TRUE(tmux.WaitForText("char=000 scan=068 shift=00 count=3")) << tmux.Capture();
  tmux.Run("send-keys -t vor C-Right");
  EXPECT_TRUE(tmux.WaitForText("char=000 scan=116 shift=04 count=4")) << tmux.Capture();

  tmux.Run("send-keys -t vor Escape");
  ASSERT_TRUE(tmux.WaitForFormat("#{pane_dead}", "1")) << tmux.Capture();
  // tmux 3.3 sometimes marks the pane dead on the terminal's close and never learns the status;
  // the exit status itself is checked on the libvterm harness.
  const std::string status = tmux.Format("#{pane_dead_status}");
  if (!status.empty()) {
    EXPECT_EQ(status, "0");
  }
  EXPECT_EQ(tmux.Format(modes), "000");
  // The closing line goes to the normal screen; tmux may have scrolled it into the history.
  EXPECT_NE(tmux.Capture(false, true).find("echo_keys: 5 keys"), std::string::npos)
      << tmux.Capture(false, true);
  EXPECT_EQ(tmux.Capture().find("last key:"), std::string::npos) << tmux.Capture();
}

}  // namespace

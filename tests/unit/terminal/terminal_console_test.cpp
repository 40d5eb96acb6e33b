// The terminal console on a pty: the modes it enters, and that every way out (a signal asking the
// program to end, a crash, a stop) gives the terminal back.
#include "platform/terminal/terminal_console.h"

#include "platform/core/program_exit.h"
#include "platform/pc/pc.h"
#include "platform/terminal/terminal_probe.h"
#include "support/pty_child.h"
#include "toolkit/console_services.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* Entered =
    "\x1b[?1049h\x1b[r\x1b[?7l\x1b[?2004h\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* Restored =
    "\x1b[?2026l\x1b(B\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr const char* LeftScreen = "\x1b[?2004l\x1b[?1036r\x1b[?7h\x1b[H\x1b[2J\x1b[?1049l";
constexpr const char* Done = "<done>";

bool Raw(const termios& settings) {
  return (settings.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}
bool Cooked(const termios& settings) {
  return (settings.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
}

// WaitUntilAskedToEnd's way out: on SIGTERM it gives the terminal back after `from` in the
// output, and once given its line exits with 128 + SIGTERM.
::testing::AssertionResult EndsWhenAsked(PtyChild& child, std::size_t from) {
  if (!child.AskToEnd(SIGTERM, Done, from)) return ::testing::AssertionFailure() << "no end";
  child.Send("\n");
  return child.ExitedWith(128 + SIGTERM);
}

// The child: takes the terminal, shows a screen, and waits for input until asked to end; after
// giving the terminal back it says so and waits for a line, so the test can look at the settings.
void WaitUntilAskedToEnd() {
  std::string error;
  auto console = TerminalConsole::Open(true, 30, error);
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

TEST(TerminalConsole, ATerminalThatDidNotAnswerAtStartIsNotAskedAtExit) {
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers);
    PtyChild child(WaitUntilAskedToEnd);
    ASSERT_TRUE(child.started());
    child.AnswerPositions(answers ? "\x1b[1;1R" : "");
    ASSERT_TRUE(child.WaitFor("\x1b[2J"));  // the first frame, after the probe
    kill(child.pid(), SIGTERM);
    ASSERT_TRUE(child.WaitFor(Done));
    const std::string& out = child.output();
    const std::size_t restored = out.find(Restored);
    ASSERT_NE(restored, std::string::npos);
    // A request the terminal may not answer would have its late answer reach the shell.
    EXPECT_EQ(out.find("\x1b[6n", restored) != std::string::npos, answers);
    child.Send("\n");
    child.Wait();
  }
}

// The child takes the terminal and says so, and goes on only when told to (as though busy with
// its own start-up meanwhile); then it shows é and names the keys it is given until asked to end.
void OpenThenStartWhenTold(int go) {
  std::string error;
  auto console = TerminalConsole::Open(false, 30, error);
  if (!console) _exit(90);
  [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, "<opened>", 8);
  char byte = 0;
  ignored = read(go, &byte, 1);
  VideoMemory video;
  video.Poke(VideoMemory::CellOffset(0, 0), 0x82);  // é
  console->Present(video, PointerView{});
  std::vector<ConsoleInput> input;
  while (console->TerminationSignal() == 0) {
    input.clear();
    console->Poll(input, -1);
    for (const ConsoleInput& in : input) {
      if (in.kind != ConsoleInput::Kind::Key) continue;
      const std::string seen = std::string("<key ") + static_cast<char>(in.key.character) + ">";
      ignored = write(STDOUT_FILENO, seen.data(), seen.size());
    }
  }
  console->Restore();
  _exit(0);
}

// The probe's first questions go out as the terminal is taken, and the program goes on with its
// start-up while the terminal answers: the answers are read at the first frame, and decide how it
// is drawn and whether the second questions follow. A key typed before them reaches the program.
TEST(TerminalConsole, TheProbeIsAnsweredWhileTheProgramStartsAndKeysTypedMeanwhileAreKept) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  PtyChild child([&] {
    close(go[1]);
    OpenThenStartWhenTold(go[0]);
  });
  close(go[0]);
  ASSERT_TRUE(child.started());
  child.AnswerPositions("");
  child.AnswerAttributes("");
  ASSERT_TRUE(child.WaitFor("<opened>"));
  const std::string& out = child.output();
  const std::size_t opened = out.find("<opened>");
  EXPECT_LT(out.find(FirstProbe), opened);
  EXPECT_EQ(out.find("\x1bP$q"), std::string::npos);
  // The answers of an xterm-like terminal that is not UTF-8, after a key.
  child.AnswerPositions("\x1b[1;1R");
  child.Send("k\x1b[>41;380;0c\x1b[1;3R");
  [[maybe_unused]] ssize_t ignored = write(go[1], "g", 1);
  ASSERT_TRUE(child.WaitFor("<key k>", opened));
  // The frame's é comes after the second questions, which carry one of their own.
  const std::size_t asked = out.find(SecondProbe, opened);
  ASSERT_NE(asked, std::string::npos);
  const std::size_t frame = asked + SecondProbe.size();
  EXPECT_NE(out.find("\xe9", frame), std::string::npos) << "é in Latin-1";
  EXPECT_EQ(out.find("\xc3\xa9", frame), std::string::npos) << "é in UTF-8";
  kill(child.pid(), SIGTERM);
  child.Wait();
  close(go[1]);
}

// The child takes the terminal and gives it back before it has shown anything.
void OpenAndLeave() {
  std::string error;
  auto console = TerminalConsole::Open(true, 30, error);
  if (!console) _exit(90);
  console->Restore();
  [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, Done, 6);
  _exit(0);
}

// A program that ends before its first frame (a setting it cannot use) reads the answers to the
// questions asked before it leaves, so that none reach the shell: a terminal that answered the
// position request is asked it again at the end, as at every end, one that did not is not; the
// second questions are not begun on the way out.
TEST(TerminalConsole, AProgramThatEndsBeforeItsFirstFrameReadsTheAnswersFirst) {
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers);
    PtyChild child(OpenAndLeave);
    ASSERT_TRUE(child.started());
    child.AnswerPositions(answers ? "\x1b[1;1R" : "");
    ASSERT_TRUE(child.WaitFor(Done));
    const std::string& out = child.output();
    const std::size_t mouseOff = out.find("\x1b[?1006l");
    ASSERT_NE(mouseOff, std::string::npos);
    EXPECT_EQ(out.find("\x1b[6n", mouseOff) != std::string::npos, answers);
    EXPECT_EQ(out.find("\x1bP$q"), std::string::npos);
    EXPECT_TRUE(child.ExitedWith(0));
  }
}

// The child shows a frame corner and é, then ends when asked.
void ShowFrameUntilAskedToEnd() {
  std::string error;
  auto console = TerminalConsole::Open(false, 30, error);
  if (!console) _exit(90);
  VideoMemory video;
  video.Poke(VideoMemory::CellOffset(0, 0), 0xC9);  // ╔
  video.Poke(VideoMemory::CellOffset(1, 0), 0x82);  // é
  console->Present(video, PointerView{});
  std::vector<ConsoleInput> input;
  while (console->TerminationSignal() == 0) console->Poll(input, -1);
  console->Restore();
  _exit(0);
}

TEST(TerminalConsole, ATerminalThatIsNotUtf8IsDrawnInEightBits) {
  // The answer to the probe: "é" took one column (UTF-8) or two (not).
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    PtyChild child(ShowFrameUntilAskedToEnd);
    ASSERT_TRUE(child.started());
    child.AnswerPositions(utf8 ? "\x1b[1;2R" : "\x1b[1;3R");
    ASSERT_TRUE(child.WaitFor("\x1b[2J"));
    const std::size_t frame = child.output().find("\x1b[2J");
    if (utf8) {
      ASSERT_TRUE(child.WaitFor("\xe2\x95\x94\xc3\xa9", frame));  // ╔é in UTF-8
    } else {
      ASSERT_TRUE(child.WaitFor("\x1b(0l\x1b(B\xe9", frame));  // line drawing, then Latin-1
    }
    kill(child.pid(), SIGTERM);
    EXPECT_EQ(WEXITSTATUS(child.Wait()), 0);
  }
}

// Light grey on black (70h would be the pointer) on a page of black on light grey.
void ShowGreyUntilAskedToEnd(const char* colorterm, const char* term) {
  if (colorterm != nullptr) setenv("COLORTERM", colorterm, 1);
  if (colorterm == nullptr) unsetenv("COLORTERM");
  setenv("TERM", term, 1);
  std::string error;
  auto console = TerminalConsole::Open(false, 30, error);
  if (!console) _exit(90);
  VideoMemory video;
  for (int column = 0; column < 80; ++column) {
    video.Poke(VideoMemory::CellOffset(column, 0), 'g');
    video.Poke(VideoMemory::CellOffset(column, 0) + 1, 0x70);
  }
  console->Present(video, PointerView{});
  std::vector<ConsoleInput> input;
  while (console->TerminationSignal() == 0) console->Poll(input, -1);
  console->Restore();
  _exit(0);
}

// What a terminal is sent follows what it answered: xterm's private modes and the status requests
// only where the secondary attributes came back as an xterm-like terminal sends them (pyte raises
// on CSI ? 1036 r and prints DECRQSS; the Linux console reads ESC P as a palette command), and
// the PC's light grey as the terminal can show it.
TEST(TerminalConsole, WhatTheTerminalAnsweredDecidesWhatItIsSent) {
  struct Case {
    const char* name;
    const char* attributes;
    const char* rendition;
    const char* colorterm;
    const char* term;
    bool xtermLike;
    const char* grey;
  };
  const Case cases[] = {
      {"xterm with direct colour", "\x1b[>41;390;0c", "\x1bP1$r0;38:2::1:2:3m\x1b\\", nullptr,
       "xterm", true, "48;2;170;170;170"},
      {"xterm with 256 colours", "\x1b[>41;390;0c", "\x1bP1$r0;38;5;16m\x1b\\", nullptr, "xterm",
       true, "48;5;248"},
      {"an xterm with TERM=linux", "\x1b[>41;390;0c", "\x1bP1$r0;38:2::1:2:3m\x1b\\", nullptr,
       "linux", true, "48;2;170;170;170"},
      {"tmux: no rendition report", "\x1b[>84;0;0c", "", nullptr, "tmux-256color", true,
       "48;5;248"},
      {"pyte: the primary attributes", "\x1b[?6c", "", nullptr, "xterm-256color", false,
       "48;5;248"},
      {"COLORTERM says direct", "", "", "truecolor", "vt220", false, "48;2;170;170;170"},
      {"a VT100 with nothing to say", "", "", nullptr, "vt100", false, "\x1b[47mggg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyChild child([&] { ShowGreyUntilAskedToEnd(c.colorterm, c.term); });
    ASSERT_TRUE(child.started());
    child.AnswerAttributes(c.attributes);
    child.AnswerRendition(c.rendition);
    ASSERT_TRUE(child.WaitFor("ggg"));
    kill(child.pid(), SIGTERM);
    ASSERT_TRUE(child.WaitFor("\x1b[?1049l"));
    child.Wait();
    const std::string& out = child.output();
    EXPECT_NE(out.find(c.grey), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[?1036h") != std::string::npos, c.xtermLike);
    EXPECT_EQ(out.find("\x1b[?1036r") != std::string::npos, c.xtermLike);
    EXPECT_EQ(out.find("\x1bP") != std::string::npos, c.xtermLike);
    EXPECT_EQ(out.find("\x1b[?2026") != std::string::npos, c.xtermLike);
    // Every terminal is left by the sequences every terminal takes.
    EXPECT_NE(out.find("\x1b[?2004l\x1b[?"), std::string::npos);
    EXPECT_TRUE(out.ends_with("\x1b[?7h\x1b[H\x1b[2J\x1b[?1049l"));
  }
}

TEST(TerminalConsole, SignalToEndWakesThePollAndTheTerminalIsGivenBack) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal);
    PtyChild child(WaitUntilAskedToEnd);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor(Entered));
    ASSERT_TRUE(child.WaitFor("\x1b[2J"));  // the first frame
    EXPECT_TRUE(Raw(child.Settings()));
    ASSERT_TRUE(child.AskToEnd(signal, Done));
    const std::string& out = child.output();
    const std::size_t restored = out.find(Restored);
    ASSERT_NE(restored, std::string::npos);
    EXPECT_NE(out.find("\x1b[6n", restored), std::string::npos);  // input drained
    EXPECT_NE(out.find(LeftScreen, restored), std::string::npos);
    EXPECT_TRUE(Cooked(child.Settings()));
    child.Send("\n");
    EXPECT_TRUE(child.ExitedWith(128 + signal));
  }
}

TEST(TerminalConsole, SignalToEndCutsADelayShort) {
  PtyChild child([] {
    std::string error;
    auto console = TerminalConsole::Open(true, 30, error);
    if (!console) _exit(90);
    HostClock clock;
    Pc pc(*console, clock, PcSettings{});
    try {
      ConsoleServices(pc).Delay(60000);
    } catch (const ProgramTerminated& terminated) {
      console->Restore();
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, Done, 6);
      _exit(128 + terminated.signal);
    }
    _exit(1);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("\x1b[2J"));
  ASSERT_TRUE(child.AskToEnd(SIGTERM, Done));
  EXPECT_TRUE(child.ExitedWith(128 + SIGTERM));
}

TEST(TerminalConsole, CrashGivesTheTerminalBackAndDiesOfTheSignal) {
  for (int signal : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(signal);
    PtyChild child([signal] {
      std::string error;
      auto console = TerminalConsole::Open(true, 30, error);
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

// A program that dies before its first frame, with the probe's answers still to come: the way
// back reads them first, in raw mode, so that the shell after it reads only what the user types.
// The body is the shell: it runs the program, then reads a line and shows it.
TEST(TerminalConsole, AnEndBeforeTheAnswersAreReadKeepsThemFromTheShell) {
  struct End {
    const char* name;
    void (*run)();
  };
  for (const End& end : {End{"crash", [] { raise(SIGSEGV); }}, End{"exit", [] { std::exit(3); }}}) {
    SCOPED_TRACE(end.name);
    PtyChild child([&end] {
      const pid_t program = fork();
      if (program == 0) {
        std::string error;
        auto console = TerminalConsole::Open(true, 30, error);
        if (!console) _exit(90);
        end.run();
        _exit(91);
      }
      waitpid(program, nullptr, 0);
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, "<shell>", 7);
      char line[256];
      const auto count =
          static_cast<std::size_t>(std::max<ssize_t>(read(STDIN_FILENO, line, sizeof line), 0));
      // Without its line end, which the terminal would show as two bytes.
      const std::string read = "<read " + std::string(line, count > 0 ? count - 1 : 0) + "</read>";
      ignored = write(STDOUT_FILENO, read.data(), read.size());
      _exit(0);
    });
    ASSERT_TRUE(child.started());
    // The answers are sent as the questions are seen, before the line is typed.
    ASSERT_TRUE(child.WaitFor("<shell>"));
    const std::size_t shell = child.output().find("<shell>");
    child.Send("ls\n");
    ASSERT_TRUE(child.WaitFor("</read>", shell));
    const std::size_t read = child.output().find("<read ", shell);
    ASSERT_NE(read, std::string::npos);
    EXPECT_EQ(child.output().substr(read), "<read ls</read>");
    EXPECT_TRUE(child.ExitedWith(0));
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

  EXPECT_TRUE(EndsWhenAsked(child, stopped));
}

// The read system calls a process has made so far.
long long ReadCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value) {
    if (field == "syscr:") return value;
  }
  return -1;
}

// A key costs one read: the wait polls rather than reading first, and the looks a program takes
// while it handles the key, right after the read that took it, read nothing more.
TEST(TerminalConsole, AKeyIsTakenWithOneRead) {
  PtyChild child([] {
    std::string error;
    auto console = TerminalConsole::Open(true, 30, error);
    if (!console) _exit(90);
    VideoMemory video;
    console->Present(video, PointerView{});
    std::vector<ConsoleInput> input;
    for (int column = 0; console->TerminationSignal() == 0;) {
      console->Poll(input, -1);
      if (input.empty()) continue;
      input.clear();
      console->Poll(input, 0);  // anything else typed meanwhile?
      console->Poll(input, 0);
      video.Poke(VideoMemory::CellOffset(column++ % 80, 0), 'k');
      console->Present(video, PointerView{});
    }
    _exit(0);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("\x1b[2J"));
  const int keys = 20;
  const long long before = ReadCalls(child.pid());
  ASSERT_GE(before, 0);
  for (int i = 1; i <= keys; ++i) {
    const std::size_t from = child.output().size();
    child.Send("a");
    ASSERT_TRUE(child.WaitFor("k", from)) << "key " << i;
  }
  const long long reads = ReadCalls(child.pid()) - before;
  // Room for a look that a busy machine delays past the quiet span; three reads a key without.
  EXPECT_GE(reads, keys);
  EXPECT_LE(reads, keys * 3 / 2);
  kill(child.pid(), SIGTERM);
  child.Wait();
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

  EXPECT_TRUE(EndsWhenAsked(child, before));
}

// The child: shows a Q on the top row and, while the last key typed was z, a Z on the bottom
// row; writes what it reads, "<key c>" or "<mouse column buttons>", until asked to end, and
// "<leave>" when the console asks it to leave.
void EchoInputUntilAskedToEnd() {
  std::string error;
  auto console = TerminalConsole::Open(true, 30, error);
  if (!console) _exit(90);
  VideoMemory video;
  video.Poke(0, 'Q');
  std::vector<ConsoleInput> input;
  while (console->TerminationSignal() == 0) {
    console->Present(video, PointerView{});
    input.clear();
    console->Poll(input, 50);
    if (console->LeaveRequested()) {
      console->Restore();
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, "<leave>", 7);
      _exit(0);
    }
    for (const ConsoleInput& in : input) {
      std::string seen;
      if (in.kind == ConsoleInput::Kind::Key) {
        seen = std::string("<key ") + static_cast<char>(in.key.character) + ">";
        video.Poke(VideoMemory::CellOffset(0, 24), in.key.character == 'z' ? 'Z' : ' ');
      } else if (in.kind == ConsoleInput::Kind::Paste) {
        seen = "<paste " + in.text + ">";
      } else {
        seen = "<mouse " + std::to_string(in.mouse.column) + " " +
               std::to_string(in.mouse.buttons) + ">";
      }
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, seen.data(), seen.size());
    }
  }
  console->Restore();
  _exit(0);
}

// A row short of the screen, the screen is shown while its last row is blank; the notice stands
// in for it while that row shows something, and asks for the rows needed.
TEST(TerminalConsole, ATerminalARowShortShowsTheScreenUntilItsLastRowIsUsed) {
  PtyChild child(EchoInputUntilAskedToEnd);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor("Q"));
  std::size_t before = child.output().size();
  child.Resize(80, 24);
  ASSERT_TRUE(child.WaitFor("Q", before));
  child.Send("z");
  ASSERT_TRUE(child.WaitFor("Please make the terminal at least 80 x 25", before));
  before = child.output().size();
  child.Resize(80, 25);
  ASSERT_TRUE(child.WaitFor("Z", before));
  child.Send("y");
  ASSERT_TRUE(child.WaitFor("<key y>", before));
  before = child.output().size();
  child.Resize(80, 24);
  ASSERT_TRUE(child.WaitFor("Q", before));
  child.Resize(60, 24);
  ASSERT_TRUE(child.WaitFor("Please make the terminal at least 80 x 1", before));
  EXPECT_EQ(child.output().find("80 x 25", before), std::string::npos);
  kill(child.pid(), SIGTERM);
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status));
}

// While only the notice is shown, keys and presses would act on a screen the user cannot see: keys
// are dropped, presses count for nothing, the pointer's moves still come, and Esc or Ctrl+C asks
// the program to leave.
TEST(TerminalConsole, AtTheNoticeKeysAreDroppedAndEscOrCtrlCLeaves) {
  for (const char* leave : {"\x1b", "\x03"}) {
    SCOPED_TRACE(leave[0] == 3 ? "Ctrl+C" : "Esc");
    PtyChild child(EchoInputUntilAskedToEnd);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor("Q"));
    std::size_t before = child.output().size();
    child.Resize(60, 20);
    ASSERT_TRUE(child.WaitFor("Please make the terminal at least 80 x 1", before));
    child.Send("a\x1b[200~pasted\x1b[201~\x1b[<0;5;5M\x1b[<35;7;5M");
    ASSERT_TRUE(child.WaitFor("<mouse 6 0>", before));
    EXPECT_EQ(child.output().find("<mouse 4 1>", before), std::string::npos) << child.output();

    child.Resize(80, 25);
    ASSERT_TRUE(child.WaitFor("Q", before));
    child.Send("b\x1b[<0;5;5M");
    ASSERT_TRUE(child.WaitFor("<key b>", before));
    ASSERT_TRUE(child.WaitFor("<mouse 4 1>", before));
    EXPECT_EQ(child.output().find("<key a>", before), std::string::npos) << child.output();
    EXPECT_EQ(child.output().find("<paste", before), std::string::npos) << child.output();

    before = child.output().size();
    child.Resize(60, 20);
    ASSERT_TRUE(child.WaitFor("Please make", before));
    child.Send(leave);
    ASSERT_TRUE(child.WaitFor("<leave>", before));
    EXPECT_NE(child.output().find(LeftScreen, before), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(child.Wait()), 0);
  }
}

volatile sig_atomic_t busyEnded = 0;

// The child: busy with a screen that uses the bottom row, it shows frames and asks for no input
// until SIGUSR1 ends that (a copy, say; asleep, in a delay of a minute between frames); then it
// echoes keys as EchoInputUntilAskedToEnd does. "<leave>" when the console asks it to leave.
void BusyUntilToldThenEchoKeys(bool asleep) {
  signal(SIGUSR1, [](int) { busyEnded = 1; });
  std::string error;
  auto console = TerminalConsole::Open(true, 30, error);
  if (!console) _exit(90);
  HostClock clock;
  VideoMemory video;
  video.Poke(0, 'Q');
  video.Poke(VideoMemory::CellOffset(0, 24), 'Z');
  std::vector<ConsoleInput> input;
  while (console->TerminationSignal() == 0) {
    console->Present(video, PointerView{});
    if (busyEnded == 0) {
      console->Sleep(clock, asleep ? 60000 : 5);
    } else {
      input.clear();
      console->Poll(input, 50);
    }
    if (console->LeaveRequested()) {
      console->Restore();
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, "<leave>", 7);
      _exit(0);
    }
    for (const ConsoleInput& in : input) {
      if (in.kind != ConsoleInput::Kind::Key) continue;
      const std::string seen = std::string("<key ") + static_cast<char>(in.key.character) + ">";
      [[maybe_unused]] ssize_t ignored = write(STDOUT_FILENO, seen.data(), seen.size());
    }
  }
  _exit(0);
}

// A program that is busy or asleep and asks for no input still shows the notice: what is typed
// there is dropped at once rather than acted on when the screen is back, and Esc leaves.
TEST(TerminalConsole, AtTheNoticeOfABusyProgramKeysAreDroppedAndEscLeaves) {
  struct Case {
    const char* name;
    bool asleep, leave;
  };
  for (const Case& c : {Case{"a key, busy", false, false}, Case{"Esc, busy", false, true},
                        Case{"Esc, asleep", true, true}}) {
    SCOPED_TRACE(c.name);
    PtyChild child([&c] { BusyUntilToldThenEchoKeys(c.asleep); });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor("Z"));
    std::size_t before = child.output().size();
    child.Resize(80, 24);
    ASSERT_TRUE(child.WaitFor("Please make the terminal at least 80 x 25", before));
    ASSERT_TRUE(child.SendAndWaitUntilRead(c.leave ? "\x1b" : "a"));
    if (c.leave) {
      ASSERT_TRUE(child.WaitFor("<leave>", before));
      EXPECT_EQ(WEXITSTATUS(child.Wait()), 0);
      continue;
    }
    before = child.output().size();
    child.Resize(80, 25);
    ASSERT_TRUE(child.WaitFor("Z", before));
    kill(child.pid(), SIGUSR1);
    child.Send("b");
    ASSERT_TRUE(child.WaitFor("<key b>", before));
    EXPECT_EQ(child.output().find("<key a>", before), std::string::npos) << child.output();
    kill(child.pid(), SIGTERM);
    child.Wait();
  }
}

// A terminal that answers the start-up probe only after it has given up waiting: the late answers
// are no keys.
TEST(TerminalConsole, LateAnswersToTheProbeAreNoKeys) {
  PtyChild child(EchoInputUntilAskedToEnd);
  ASSERT_TRUE(child.started());
  child.AnswerPositions("");
  ASSERT_TRUE(child.WaitFor("Q"));
  const std::size_t before = child.output().size();
  child.Send("\x1bP1$r2 q\x1b\\\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[1;2Rk");
  ASSERT_TRUE(child.WaitFor("<key k>", before));
  EXPECT_EQ(child.output().find("<key", before), child.output().find("<key k>", before))
      << child.output().substr(before);
  kill(child.pid(), SIGTERM);
  child.Wait();
}

}  // namespace

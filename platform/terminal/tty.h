// The controlling terminal taken over for a full-screen program: raw mode, the alternate screen,
// autowrap off, bracketed paste and mouse reporting, entered together and left in reverse order,
// and Alt as an Esc prefix (xterm's mode 1036) where the probe found an xterm-like terminal.
// Whatever way the program ends, the terminal is given back as it was (the signal side is in
// signals.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_probe.h"

// Whether standard input and output are both terminals; when not, says so on stderr (naming the
// program) and gives false, and the program ends with status 1.
bool CheckInteractiveTerminal(std::string_view program);

// Ends the process by the given signal's default action (after the terminal has been given back),
// so that the parent sees the signal; 128 + signal as exit status if the action does not end it.
[[noreturn]] void EndBySignal(int signal);

struct TerminalSize {
  int columns = 80, rows = 25;
};

class Tty {
 public:
  Tty() = default;
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Opens /dev/tty, installs the signal handlers, enters every mode and asks the terminal the
  // probe's first questions, without waiting for the answers: the program does its own start-up
  // work while the terminal answers. False and a message when there is no terminal to take. Only
  // one Tty may be open at a time.
  bool Open(bool mouseReporting, std::string& error);
  // Takes the answers to the probe's first questions if they have come, without waiting, and asks
  // the second questions at once where they call for them: while the program is at work.
  void AdvanceProbe();
  // Reads the answers to the probe (asking the second questions where the first answers call for
  // them) and enters what they allow; the answers are known from then on. Does nothing once done.
  void FinishProbe();
  // Reads the answers to the probe's questions still on their way, switches every mode off in
  // reverse order, discards the input still arriving (late mouse reports) and gives back the
  // terminal settings. Nothing happens when not entered.
  void Restore();
  // Enters raw mode and every screen mode again (after a stop), with `then` in the same write.
  void Enter(std::string_view then = {});

  int Fd() const { return fd_; }
  // Whether the terminal is a virtual console of the Linux kernel.
  bool LinuxConsole() const { return linuxConsole_; }
  // What the terminal answered at start (see terminal_probe.h), once FinishProbe has read it.
  const ProbeAnswers& Answers() const { return answers_; }
  // Keys that arrived while the terminal was being probed, for the decoder (once).
  std::string TakeProbeInput();
  // The program has set a cursor shape: the way back puts the user's own shape back.
  void NoteCursorShapeSet();

  TerminalSize Size() const;
  // Writes all of the bytes (partial writes and EAGAIN retried); false when the terminal is gone.
  bool Write(std::string_view bytes);

  // Gives the terminal back, stops the process as SIGTSTP would, and takes the terminal again when
  // it is continued, or at once when the stop is discarded (an orphaned process group).
  void Stop();

 private:
  void Close();
  // The steps of the probe, see probe_.
  void TakeFirstAnswers(ProbeAnswers answers);
  void AskSecond();
  void TakeSecondAnswers(ProbeAnswers answers);
  // Reads the answers to the questions asked and not yet answered (those on their way would
  // reach the shell), waiting for them up to their deadline.
  void TakeAnswersAsked();
  // Reads the answers to the questions last asked into received_ until the position report,
  // which is asked for last, or until the deadline; gives what they say so far.
  ProbeAnswers ReadAnswers(std::uint64_t deadlineMs);
  void DrainInput();
  // The rendition, character set, synchronized output and cursor put back.
  std::string LeaveDrawingModes(bool withShape) const;
  // The way back, the same on every way out: up to the end of mouse reporting (after which
  // Restore discards the reports still arriving), and the rest.
  std::string WayBackToMouseOff(bool withShape) const;
  std::string WayBackAfterMouse() const;
  // The whole way back in one string, as the crash handler writes it.
  std::string WayBack(bool withShape) const;

  int fd_ = -1;
  bool mouse_ = false;
  bool linuxConsole_ = false;
  bool entered_ = false;
  bool shapeSet_ = false;
  // Alt as an Esc prefix asked for (and the terminal's own setting saved).
  bool altAsEscape_ = false;
  // Where the probe stands: each exchange's questions asked, then their answers read; Answered
  // once every question asked has its answers (or its time is up), Done once they are acted on.
  enum class Probe : std::uint8_t {
    None,
    FirstAsked,
    FirstAnswered,
    SecondAsked,
    Answered,
    Done
  } probe_ = Probe::None;
  std::uint64_t firstAskedMs_ = 0, secondAskedMs_ = 0;
  std::string received_;  // what has arrived of the answers to the questions last asked
  ProbeAnswers answers_;
};

// The console of a real run: the controlling terminal in raw mode, its input decoded into PC keys
// and mouse reports, video memory shown through the presenter.
//
// The number of rows is chosen once, at start: the tallest of 25, 43 and 50 that the terminal
// holds (25 when it holds fewer). A terminal with fewer rows shows the screen's top rows when the
// rows it lacks hold nothing but blanks (a 24-row terminal shows a 25-row screen whose last row
// is empty). A terminal narrower than 80 columns, or too short for the rows that show something,
// shows a notice instead of the screen that asks for the size the screen needs; the program goes
// on, Esc or Ctrl+C there ends it as its Cancel would (nothing more is done, the status is 0),
// other keys are dropped, a press on the notice counts for nothing, and the screen comes back
// whole when it fits again.
#pragma once

#include <chrono>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/tty.h"

class TerminalConsole final : public Console {
 public:
  // Takes over the controlling terminal (mouse reporting unless `mouse` is false, a lone Esc
  // settled after escDelayMs) and asks it what it does; its answers are read at the first frame
  // or the first look for input. Nothing and a message when there is no terminal to take.
  static std::unique_ptr<TerminalConsole> Open(bool mouse, int escDelayMs, std::string& error);
  ~TerminalConsole() override = default;

  void Present(const VideoMemory& video, const PointerView& pointer) override;
  // A negative timeout waits until input arrives or a signal asks the program to end.
  void Poll(std::vector<ConsoleInput>& out, int timeoutMs) override;
  // Sleeps on the signal wake-up alone: a stop or a new size is acted on meanwhile, and a signal
  // that asks the program to end cuts the sleep short, as Esc or Ctrl+C at the notice does.
  void Sleep(Clock& clock, int milliseconds) override;
  // Before the first frame: takes the probe's answers that have come and asks what they call for.
  void Advance() override;
  void Bell() override;
  // On the Linux console a tone of that frequency, played while the program goes on; elsewhere the
  // bell.
  void Tone(unsigned hertz, unsigned milliseconds) override;
  bool HasMouse() const override { return mouse_; }
  int Columns() const override { return VideoMemory::Columns; }
  int Rows() const override { return rows_; }
  int TerminationSignal() const override;
  bool LeaveRequested() const override { return leaveRequested_; }

  // Gives the terminal back as it was (the destructor does it too).
  void Restore() { tty_.Restore(); }

 private:
  TerminalConsole(bool mouse, int escDelayMs);

  // The terminal's answers to the probe, read when first needed (the first frame or the first look
  // for input), set what it is sent and how its input is read.
  void TakeProbeAnswers();
  // Acts on a stop, a continue or a new size; true when the screen must be drawn again.
  bool HandleSignals();
  // The rows of the last frame down to the last one that is not all blanks (before the first
  // frame, the rows in use).
  int RowsNeeded() const;
  // The terminal is smaller than that: the notice stands in for the screen.
  bool TooSmall() const;
  // Shows the last frame presented, or the notice while the terminal is too small for it.
  void Show();
  // Moves the decoded input out. While the notice is shown keys are dropped (Esc and Ctrl+C ask
  // to leave), and mouse reports come without their buttons.
  void TakeDecoded(std::vector<ConsoleInput>& out);
  // While the notice is shown: takes what the terminal has sent at once, so that keys typed there
  // are dropped (and Esc or Ctrl+C heard) even while the program is busy and asks for no input;
  // kept, they would act on the screen once it is back. The pointer's moves wait for Poll.
  void TakeInputAtNotice();
  // Reads what the terminal has sent; false when it had nothing.
  bool ReadAvailable();
  // Milliseconds of the steady clock, the decoder's time.
  static std::uint64_t NowMs();
  static std::uint64_t MsOf(std::chrono::steady_clock::time_point time);

  Tty tty_;
  Presenter presenter_;
  InputDecoder decoder_;
  bool mouse_;
  bool linuxConsole_ = false;
  bool probed_ = false;  // TakeProbeAnswers has run
  bool hungUp_ = false;
  int rows_ = 25;
  TerminalSize size_;

  VideoMemory frame_;
  PointerView pointer_;
  bool haveFrame_ = false;
  bool noticeShown_ = false;
  int noticeRows_ = 0;  // the rows the notice shown asks for
  bool leaveRequested_ = false;
  std::vector<ConsoleInput> decoded_;       // scratch of TakeDecoded
  std::vector<ConsoleInput> heldAtNotice_;  // taken by TakeInputAtNotice, for the next Poll
  // When a read last left the terminal with nothing more to give: it found nothing, or took less
  // than it could hold. A program asks for input several times while it handles one event; a
  // look without waiting that follows this closely would read nothing either, and is spared (a
  // wait polls, which sees any input at once).
  static constexpr std::chrono::microseconds QuietLookSpan{500};
  std::chrono::steady_clock::time_point lastDrained_{};
};

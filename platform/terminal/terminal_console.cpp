#include "platform/terminal/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>

#include "platform/core/clock.h"
#include "platform/core/environment.h"
#include "platform/terminal/colour_depth.h"
#include "platform/terminal/linux_console.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_settings.h"

namespace {

int RowsFor(const TerminalSize& size) {
  return TallestTextRows(size.rows);
}

// The notice in place of the screen, its words wrapped to the terminal's width.
std::string TooSmallNotice(const TerminalSize& size, int rowsNeeded) {
  const std::string text = "Please make the terminal at least " +
                           std::to_string(VideoMemory::Columns) + " x " +
                           std::to_string(rowsNeeded);
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
  const std::size_t width = static_cast<std::size_t>(std::max(size.columns, 1));
  std::size_t start = 0;
  int row = 1;
  while (start < text.size() && row <= size.rows) {
    std::size_t end = std::min(text.size(), start + width);
    if (end < text.size()) {
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > start) end = space;
    }
    out += "\x1b[" + std::to_string(row) + ";1H" + text.substr(start, end - start);
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
    ++row;
  }
  return out;
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(bool mouse, int escDelayMs,
                                                       std::string& error) {
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(mouse, escDelayMs));
  if (!console->tty_.Open(mouse, error)) return nullptr;
  console->linuxConsole_ = console->tty_.LinuxConsole();
  console->presenter_.SetLinuxConsole(console->linuxConsole_);
  console->size_ = console->tty_.Size();
  console->rows_ = RowsFor(console->size_);
  console->decoder_.SetScreenSize(VideoMemory::Columns, console->rows_);
  return console;
}

void TerminalConsole::TakeProbeAnswers() {
  if (probed_) return;
  probed_ = true;
  tty_.FinishProbe();
  const ProbeAnswers& answers = tty_.Answers();
  // A terminal that did not answer in time may still answer: those are reports, not keys (the
  // shape is asked for first, so it is late too).
  if (!answers.complete) {
    decoder_.ExpectCursorReport();
    // The second exchange (two status reports) goes only to a terminal that answers as xterm does.
    if (answers.xtermLike) decoder_.ExpectShapeReport(2);
  }
  // What the terminal is found to be decides what it is sent; nothing is taken from its name but
  // the colours a terminal that does not say otherwise may have.
  presenter_.SetSynchronizedOutput(answers.xtermLike);
  const char* colorterm =
      HeedsColorTerm(std::getenv("STY"), std::getenv("TMUX")) ? std::getenv("COLORTERM") : nullptr;
  presenter_.SetColourDepth(
      ChooseColourDepth(colorterm, std::getenv("TERM"), answers.sgrColours, linuxConsole_));
  presenter_.SetEightBitOutput(!answers.utf8);
  presenter_.SetRepeats(answers.repeats);
  decoder_.SetEightBitInput(!answers.utf8);
  const std::string typed = tty_.TakeProbeInput();
  decoder_.Feed(typed.data(), typed.size(), NowMs());
}

TerminalConsole::TerminalConsole(bool mouse, int escDelayMs) : decoder_(escDelayMs), mouse_(mouse) {
  presenter_.SetEraseInPenColours(ErasesInPenColours(std::getenv("STY"), std::getenv("TMUX")));
}

int TerminalConsole::TerminationSignal() const {
  if (const int signal = TerminalSignals::TerminationSignal()) return signal;
  return hungUp_ ? SIGHUP : 0;
}

std::uint64_t TerminalConsole::NowMs() {
  return MsOf(std::chrono::steady_clock::now());
}

std::uint64_t TerminalConsole::MsOf(std::chrono::steady_clock::time_point time) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return static_cast<std::uint64_t>(ms);
}

bool TerminalConsole::HandleSignals() {
  bool repaint = false;
  if (TerminalSignals::TakeStopRequest()) {
    tty_.Stop();
    TerminalSignals::TakeContinued();
    repaint = true;
  }
  if (TerminalSignals::TakeContinued()) {
    tty_.Enter();  // whatever stopped the process may have changed the terminal meanwhile
    repaint = true;
  }
  if (TerminalSignals::TakeResized()) repaint = true;
  if (repaint) {
    size_ = tty_.Size();
    presenter_.ForceFullRepaint();
    noticeShown_ = false;
  }
  return repaint;
}

int TerminalConsole::RowsNeeded() const {
  if (!haveFrame_) return rows_;
  // The rows up to the last one that shows something: blanks below it are not missed.
  const int rows = std::clamp<int>(frame_.rows, 1, VideoMemory::MaxRows);
  for (int row = rows - 1; row > 0; --row) {
    for (int column = 0; column < VideoMemory::Columns; ++column) {
      const std::uint8_t code = frame_.bytes[VideoMemory::CellOffset(column, row)];
      if (code != ' ' && code != 0 && code != 0xFF) return row + 1;
    }
  }
  return 1;
}

bool TerminalConsole::TooSmall() const {
  if (size_.columns < VideoMemory::Columns) return true;
  return size_.rows < (haveFrame_ ? frame_.rows : rows_) && size_.rows < RowsNeeded();
}

void TerminalConsole::Show() {
  if (!haveFrame_) return;
  if (TooSmall()) {
    const int needed = RowsNeeded();
    if (!noticeShown_ || noticeRows_ != needed) {
      tty_.Write(TooSmallNotice(size_, needed));
      noticeShown_ = true;
      noticeRows_ = needed;
      presenter_.ForceFullRepaint();
    }
    TakeInputAtNotice();
    return;
  }
  noticeShown_ = false;
  // The rows the terminal lacks hold only blanks: the frame is shown without them.
  const int rows = frame_.rows;
  frame_.rows = static_cast<std::uint8_t>(std::min(rows, size_.rows));
  const std::string bytes = presenter_.Render(frame_, pointer_);
  frame_.rows = static_cast<std::uint8_t>(rows);
  if (!bytes.empty()) tty_.Write(bytes);
  if (presenter_.CursorShapeSent()) tty_.NoteCursorShapeSet();
}

void TerminalConsole::Present(const VideoMemory& video, const PointerView& pointer) {
  TakeProbeAnswers();
  HandleSignals();
  frame_.AssignShown(video);
  pointer_ = pointer;
  haveFrame_ = true;
  decoder_.SetScreenSize(VideoMemory::Columns,
                         std::clamp<int>(video.rows, 1, VideoMemory::MaxRows));
  Show();
}

bool TerminalConsole::ReadAvailable() {
  char buffer[4096];
  bool any = false;
  for (;;) {
    const ssize_t count = read(tty_.Fd(), buffer, sizeof buffer);
    if (count > 0) {
      any = true;
      if (linuxConsole_) decoder_.SetHeldModifiers(LinuxConsoleModifiers(tty_.Fd()));
      const auto readAt = std::chrono::steady_clock::now();
      decoder_.Feed(buffer, static_cast<std::size_t>(count), MsOf(readAt));
      if (static_cast<std::size_t>(count) < sizeof buffer) {
        // The read took everything the terminal had, as much as an empty read after it would say.
        lastDrained_ = readAt;
        return true;
      }
      lastDrained_ = {};  // more may be waiting: the next look reads
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      if (count < 0 && errno != EAGAIN) hungUp_ = true;
      if (!any) lastDrained_ = std::chrono::steady_clock::now();
      return any;
    }
  }
}

void TerminalConsole::TakeDecoded(std::vector<ConsoleInput>& out) {
  if (!noticeShown_) {
    decoder_.Take(out);
    return;
  }
  // Only the notice is shown: keys and presses would act on a screen the user cannot see. Esc and
  // Ctrl+C leave the program, as its Cancel would; every other key and a paste are dropped (kept,
  // they would act on the screen once it is back), a press on the notice is no press at all, and
  // the pointer still moves.
  decoded_.clear();
  decoder_.Take(decoded_);
  for (ConsoleInput& input : decoded_) {
    if (input.kind == ConsoleInput::Kind::Mouse) {
      input.mouse.buttons = 0;
      out.push_back(input);
    } else if (input.kind == ConsoleInput::Kind::Key &&
               (input.key.character == 27 || input.key.character == 3)) {
      leaveRequested_ = true;
    }
  }
}

void TerminalConsole::TakeInputAtNotice() {
  ReadAvailable();
  decoder_.Tick(NowMs());
  TakeDecoded(heldAtNotice_);
}

void TerminalConsole::Poll(std::vector<ConsoleInput>& out, int timeoutMs) {
  TakeProbeAnswers();
  const std::size_t before = out.size();
  if (HandleSignals()) Show();
  out.insert(out.end(), heldAtNotice_.begin(), heldAtNotice_.end());
  heldAtNotice_.clear();
  // A wait does not read first: poll says at once when input is there. A look without waiting
  // reads, unless the terminal was found drained just before.
  // One look at the clock serves both; a read in between takes microseconds.
  const auto lookedAt = std::chrono::steady_clock::now();
  if (timeoutMs == 0 && lookedAt - lastDrained_ >= QuietLookSpan) ReadAvailable();
  std::uint64_t now = MsOf(lookedAt);
  decoder_.Tick(now);
  TakeDecoded(out);
  if (out.size() > before || timeoutMs == 0 || TerminationSignal() != 0 || leaveRequested_) return;

  const std::uint64_t deadline = timeoutMs < 0 ? std::numeric_limits<std::uint64_t>::max()
                                               : now + static_cast<std::uint64_t>(timeoutMs);
  for (;;) {
    int wait = timeoutMs < 0 ? -1 : static_cast<int>(deadline - now);
    const int pending = decoder_.MsUntilTimeout(now);
    if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;
    pollfd entries[2] = {{tty_.Fd(), POLLIN, 0}, {TerminalSignals::WakeFd(), POLLIN, 0}};
    const int ready = poll(entries, 2, wait);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0 && (entries[1].revents & POLLIN) != 0) {
      TerminalSignals::DrainWakeups();
      if (HandleSignals()) Show();
      if (TerminationSignal() != 0) return;
    }
    if (ready > 0 && (entries[0].revents & POLLIN) != 0) ReadAvailable();
    if (ready > 0 && (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hungUp_ = true;
    now = NowMs();
    decoder_.Tick(now);
    TakeDecoded(out);
    if (out.size() > before || hungUp_ || leaveRequested_ || now >= deadline) return;
  }
}

void TerminalConsole::Sleep(Clock& clock, int milliseconds) {
  const std::uint64_t deadline =
      clock.MonotonicMs() + static_cast<std::uint64_t>(std::max(milliseconds, 0));
  for (std::uint64_t now = clock.MonotonicMs();
       now < deadline && TerminationSignal() == 0 && !leaveRequested_; now = clock.MonotonicMs()) {
    // At the notice what is typed is taken meanwhile too (see TakeInputAtNotice), a lone Esc
    // settled in its time.
    pollfd entries[2] = {{TerminalSignals::WakeFd(), POLLIN, 0}, {tty_.Fd(), POLLIN, 0}};
    int wait = static_cast<int>(deadline - now);
    if (noticeShown_) {
      const int pending = decoder_.MsUntilTimeout(NowMs());
      if (pending >= 0 && pending < wait) wait = pending;
    }
    const int ready = poll(entries, noticeShown_ ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) {
      clock.Sleep(static_cast<int>(deadline - now));
      return;
    }
    if (ready > 0 && (entries[0].revents & POLLIN) != 0) {
      TerminalSignals::DrainWakeups();
      if (HandleSignals()) Show();
    }
    if (ready > 0 && (entries[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hungUp_ = true;
    if (noticeShown_) TakeInputAtNotice();
  }
}

void TerminalConsole::Advance() {
  if (!probed_) tty_.AdvanceProbe();
}

void TerminalConsole::Bell() {
  tty_.Write("\a");
}

void TerminalConsole::Tone(unsigned hertz, unsigned milliseconds) {
  if (hertz == 0 || milliseconds == 0) return;
  if (linuxConsole_ && LinuxConsoleTone(tty_.Fd(), hertz, milliseconds)) return;
  Bell();
}

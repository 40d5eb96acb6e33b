/*
 * Queues scripted input and pauses and plays them to the program through Poll, moving a virtual
 * clock instead of really waiting. The key, paste, mouse and pause helpers add steps at the back,
 * and Deliver takes them from the front until it meets a pause still running. When nothing is
 * ready, Poll advances the clock once and tries Deliver again. Time waited after the last step
 * adds up until Poll throws.
 */
#include "platform/sim/sim_console.h"

#include <algorithm>

#include "platform/core/ascii_case.h"
#include "platform/core/pc_keys.h"

namespace {

constexpr std::size_t PollHistory = 64;

}  // namespace

SimConsole& SimConsole::Append(ScriptStep step) {
  script_.push_back(step);
  // New steps restart the exhaustion count, so a test can extend a finished script without its
  // earlier waits counting against the limit.
  waitedAfterScriptMs_ = 0;
  return *this;
}

SimConsole& SimConsole::Key(KeyStroke key) {
  ScriptStep step;
  step.input.kind = ConsoleInput::Kind::Key;
  step.input.key = key;
  return Append(step);
}

SimConsole& SimConsole::Paste(std::string_view text) {
  ScriptStep step;
  step.input.kind = ConsoleInput::Kind::Paste;
  step.input.text = text;
  return Append(step);
}

SimConsole& SimConsole::Key(std::uint8_t scan, std::uint8_t shift) {
  return Key(KeyStroke{0, scan, shift});
}

SimConsole& SimConsole::Type(std::string_view text) {
  for (char c : text) {
    auto code = static_cast<std::uint8_t>(c);
    if (code >= 0x80) {
      Key(KeyStroke{code, 0, 0});
    } else {
      // A character for which ForAscii has no key is typed as Escape, so each character still adds
      // one step.
      Key(PcKeys::ForAscii(code).value_or(PcKeys::Escape));
    }
  }
  return *this;
}

SimConsole& SimConsole::ShiftTab() {
  return Key(PcKeys::BackTab);
}

namespace {}  // namespace

SimConsole& SimConsole::Alt(char letter) {
  auto code = static_cast<std::uint8_t>(AsciiCase::Lower(letter));
  return Key(PcKeys::WithAlt(PcKeys::ForAscii(code).value_or(PcKeys::Escape)));
}

SimConsole& SimConsole::Ctrl(char letter) {
  char lower = AsciiCase::Lower(letter);
  if (lower >= 'a' && lower <= 'z') {
    // Letters map to 1 to 26: 'c' gives 99 - 97 + 1 = 3. The unchecked dereference relies on
    // ForAscii having a key for each of these codes.
    return Key(*PcKeys::ForAscii(static_cast<std::uint8_t>(lower - 'a' + 1)));
  }
  // Ctrl with a key that has no control code: nothing typed, the key's scan code with Ctrl.
  KeyStroke key = PcKeys::ForAscii(static_cast<std::uint8_t>(lower)).value_or(PcKeys::Escape);
  return Key(KeyStroke{0, key.scan, ShiftFlag::Ctrl});
}

SimConsole& SimConsole::AppendMouse(int column, int row, std::uint8_t buttons, std::uint8_t shift) {
  scriptButtons_ = buttons;
  // Callers count from 1 and reports from 0: column 10, row 5 is stored as 9, 4.
  return Report(MouseReport{column - 1, row - 1, buttons, shift});
}

SimConsole& SimConsole::Report(MouseReport report) {
  // Updated while the script is written, not while it plays, so a later Press, Release or Move
  // builds on the buttons this report leaves held.
  scriptButtons_ = report.buttons;
  ScriptStep step;
  step.input.kind = ConsoleInput::Kind::Mouse;
  step.input.mouse = report;
  return Append(step);
}

SimConsole& SimConsole::Press(int column, int row, std::uint8_t buttons, std::uint8_t shift) {
  return AppendMouse(column, row, scriptButtons_ | buttons, shift);
}

SimConsole& SimConsole::Release(int column, int row, std::uint8_t buttons, std::uint8_t shift) {
  // With buttons 3 held, releasing 1 leaves 3 & ~1 & 7 = 2.
  return AppendMouse(column, row, scriptButtons_ & ~buttons & 7, shift);
}

SimConsole& SimConsole::Move(int column, int row, std::uint8_t shift) {
  return AppendMouse(column, row, scriptButtons_, shift);
}

SimConsole& SimConsole::Click(int column, int row, std::uint8_t buttons) {
  Press(column, row, buttons);
  return Release(column, row, buttons);
}

SimConsole& SimConsole::Step(int milliseconds) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Pause;
  step.pauseMs = std::max(milliseconds, 0);
  return Append(step);
}

void SimConsole::Present(const VideoMemory& video, const PointerView& pointer) {
  lastFrame_ = video;
  lastPointer_ = pointer;
  ++frames_;
  if (presentObserver_) presentObserver_(video);
}

bool SimConsole::Deliver(std::vector<ConsoleInput>& out) {
  bool delivered = false;
  while (!script_.empty()) {
    ScriptStep& step = script_.front();
    if (step.kind == ScriptStep::Kind::Input) {
      // Mouse reports do not reach a program whose console has no mouse.
      if (step.input.kind != ConsoleInput::Kind::Mouse || mouse_) {
        out.push_back(step.input);
        delivered = true;
      }
      script_.pop_front();
      continue;
    }
    // The end is set once, when the pause is first reached. Setting it on each call would keep
    // moving it ahead, and a pause longer than 0 would never run out.
    if (!pauseStarted_) {
      pauseStarted_ = true;
      pauseEndMs_ = clock_.MonotonicMs() + static_cast<std::uint64_t>(step.pauseMs);
    }
    if (clock_.MonotonicMs() < pauseEndMs_) break;
    pauseStarted_ = false;
    script_.pop_front();
  }
  return delivered;
}

void SimConsole::Poll(std::vector<ConsoleInput>& out, int timeoutMs) {
  if (Deliver(out) || timeoutMs == 0) return;
  frameAtWait_ = lastFrame_;
  // Nothing is ready: the wait passes on the virtual clock, and it ends early when a pause of the
  // script runs out meanwhile. A wait for input alone lasts until the pause ends, or after the
  // script until the program is taken to wait for ever.
  std::uint64_t wait = timeoutMs > 0
                           ? static_cast<std::uint64_t>(timeoutMs)
                           : std::max<std::uint64_t>(
                                 exhaustionMs_ - std::min(exhaustionMs_, waitedAfterScriptMs_), 1);
  // The subtraction cannot wrap: Deliver has just left the pause started only because its end lies
  // ahead. With a timeout of 1000 and 300 ms of pause left, the wait is 300.
  if (pauseStarted_) wait = std::min(wait, pauseEndMs_ - clock_.MonotonicMs());
  clock_.Advance(static_cast<int>(wait));
  waitedMs_ += wait;
  bool delivered = Deliver(out);
  if (!delivered) {
    emptyPollTimeouts_.push_back(timeoutMs);
    if (emptyPollTimeouts_.size() > PollHistory) emptyPollTimeouts_.pop_front();
  }
  // A wait in which a final pause runs out counts too. At the default limit of 600000 ms, one wait
  // for input alone after the script's end reaches the limit and throws.
  if (script_.empty() && !delivered) {
    waitedAfterScriptMs_ += wait;
    if (waitedAfterScriptMs_ >= exhaustionMs_) throw SimScriptExhausted();
  }
}

// The scripted console that tests drive: a queue of steps (keys, mouse reports, pauses of virtual
// time) in, the frames the program presents out. It moves a VirtualClock when the program waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/video_memory.h"

// Thrown by Poll when the script has been used up and the program has gone on waiting for input
// for a long virtual time: the test fails instead of hanging.
class SimScriptExhausted : public std::runtime_error {
 public:
  SimScriptExhausted() : std::runtime_error("the program waits for input after the script ended") {}
};

class SimConsole : public Console {
 public:
  // Virtual time a program may wait after the script ended before SimScriptExhausted.
  static constexpr std::uint64_t DefaultExhaustionMs = 10 * 60 * 1000;

  explicit SimConsole(VirtualClock& clock, int columns = 80, int rows = 25, bool mouse = true)
      : clock_(clock), columns_(columns), rows_(rows), mouse_(mouse) {}

  // --- The script. Each helper appends to it and returns the console, so steps chain:
  //     m.console.Type("abc").Key(Scan::F1).Click(10, 5).Step(500);
  // ASCII text as the PC keyboard types it (PcKeys::ForAscii): character, scan code and Shift
  // for shifted characters; CR and LF are Enter, BS and DEL Backspace, ESC is Esc, the other
  // control codes come with Ctrl, and bytes from 128 up (code page 437) come with scan code 0.
  SimConsole& Type(std::string_view text);
  // An extended key (character 0), e.g. Key(Scan::F1), Key(Scan::Left, ShiftFlag::LeftShift).
  SimConsole& Key(std::uint8_t scan, std::uint8_t shift = 0);
  // Any key exactly as given.
  SimConsole& Key(KeyStroke key);
  // A paste of code page 437 text, as the terminal console delivers one.
  SimConsole& Paste(std::string_view text);
  SimConsole& Enter() { return Type("\r"); }
  SimConsole& Esc() { return Type("\x1b"); }
  SimConsole& Tab() { return Type("\t"); }
  SimConsole& ShiftTab();
  SimConsole& Backspace() { return Type("\b"); }
  // Alt+key: character 0 with the key's scan code (Alt+digit as 120-131), Alt held; a letter in
  // either case is the one key.
  SimConsole& Alt(char letter);
  // Ctrl+letter: control code 1-26 with the letter's scan code, Ctrl held; Ctrl with another key
  // gives character 0 and that key's scan code.
  SimConsole& Ctrl(char letter);

  // Mouse reports, in 1-based screen columns and rows. Press adds buttons (bit 0 left, 1 right,
  // 2 middle) to those held, Release takes them away (all by default), Move keeps them.
  SimConsole& Press(int column, int row, std::uint8_t buttons = 1, std::uint8_t shift = 0);
  SimConsole& Release(int column, int row, std::uint8_t buttons = 7, std::uint8_t shift = 0);
  SimConsole& Move(int column, int row, std::uint8_t shift = 0);
  // Press and release at one place.
  SimConsole& Click(int column, int row, std::uint8_t buttons = 1);
  // A report exactly as given (column and row counted from 0).
  SimConsole& Report(MouseReport report);

  // A pause: the input after it arrives once this much virtual time has passed from the moment
  // the script reached it, whether the program waited on the console or slept meanwhile.
  SimConsole& Step(int milliseconds);

  // Steps not delivered yet (a pause being waited out counts).
  std::size_t Pending() const { return script_.size(); }
  bool ScriptDone() const { return script_.empty(); }
  void SetExhaustionLimitMs(std::uint64_t milliseconds) { exhaustionMs_ = milliseconds; }

  // --- What the program showed and sounded.
  const VideoMemory& LastFrame() const { return lastFrame_; }
  const PointerView& LastPointer() const { return lastPointer_; }
  int Frames() const { return frames_; }
  int Bells() const { return bells_; }
  // Hertz and milliseconds of every tone, in order.
  const std::vector<std::pair<unsigned, unsigned>>& Tones() const { return tones_; }
  // The frame last presented when the program last slept (a delay), and how many sleeps there
  // were.
  const VideoMemory& FrameAtLastSleep() const { return frameAtSleep_; }
  int Sleeps() const { return sleeps_; }
  // The frame last presented when the program last waited for input: what the user saw when
  // asked (later frames may follow before the program waits again).
  const VideoMemory& FrameAtLastWait() const { return frameAtWait_; }
  // Called with every frame presented from now on (none to stop).
  void ObservePresents(std::function<void(const VideoMemory&)> observer) {
    presentObserver_ = std::move(observer);
  }
  // Virtual milliseconds the program spent waiting in Poll.
  std::uint64_t WaitedMs() const { return waitedMs_; }
  // Timeouts of the Poll calls that found nothing, newest last (bounded history).
  const std::deque<int>& EmptyPollTimeouts() const { return emptyPollTimeouts_; }

  void SetMouse(bool mouse) { mouse_ = mouse; }

  // --- Console
  void Present(const VideoMemory& video, const PointerView& pointer) override;
  void Poll(std::vector<ConsoleInput>& out, int timeoutMs) override;
  void Sleep(Clock& clock, int milliseconds) override {
    frameAtSleep_ = lastFrame_;
    ++sleeps_;
    clock.Sleep(milliseconds);
  }
  void Bell() override { ++bells_; }
  void Tone(unsigned hertz, unsigned milliseconds) override {
    tones_.emplace_back(hertz, milliseconds);
  }
  bool HasMouse() const override { return mouse_; }
  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }

 private:
  struct ScriptStep {
    enum class Kind : std::uint8_t { Input, Pause } kind = Kind::Input;
    ConsoleInput input;
    int pauseMs = 0;
  };
  SimConsole& Append(ScriptStep step);
  SimConsole& AppendMouse(int column, int row, std::uint8_t buttons, std::uint8_t shift);
  // Delivers the input up to the next pause that has not run out; true when any was delivered.
  bool Deliver(std::vector<ConsoleInput>& out);

  VirtualClock& clock_;
  int columns_, rows_;
  bool mouse_;
  std::deque<ScriptStep> script_;
  bool pauseStarted_ = false;
  std::uint64_t pauseEndMs_ = 0;
  std::uint8_t scriptButtons_ = 0;  // buttons held at the end of the script so far
  std::uint64_t exhaustionMs_ = DefaultExhaustionMs;
  std::uint64_t waitedAfterScriptMs_ = 0;
  std::uint64_t waitedMs_ = 0;
  std::deque<int> emptyPollTimeouts_;

  VideoMemory lastFrame_;
  PointerView lastPointer_;
  int frames_ = 0;
  VideoMemory frameAtSleep_;
  VideoMemory frameAtWait_;
  std::function<void(const VideoMemory&)> presentObserver_;
  int sleeps_ = 0;
  int bells_ = 0;
  std::vector<std::pair<unsigned, unsigned>> tones_;
};

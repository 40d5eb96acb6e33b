// The console seam: what differs between a real run (a terminal) and a test (a script). It takes
// frames of video memory and gives decoded PC input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/video_memory.h"

// BIOS shift flags, as keyboard function 02h reports them.
namespace ShiftFlag {
constexpr std::uint8_t RightShift = 1, LeftShift = 2, Ctrl = 4, Alt = 8;
}

// One key as the PC keyboard produces it: character code (0 for extended keys) and scan code.
struct KeyStroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  std::uint8_t shift = 0;  // ShiftFlag bits held with the key
};

// One mouse report: the pointer cell (counted from 0) and the buttons held after it.
struct MouseReport {
  int column = 0, row = 0;
  std::uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  std::uint8_t shift = 0;    // ShiftFlag bits the terminal reported with it
};

// A key, a mouse report, or a paste: text the terminal pasted as one piece (code page 437, its
// line ends and tabs made blanks, no other control codes), for the keyboard to deliver as one key.
struct ConsoleInput {
  enum class Kind : std::uint8_t { Key, Mouse, Paste };
  Kind kind = Kind::Key;
  KeyStroke key;
  MouseReport mouse;
  std::string text;
};

// The pointer as the mouse driver shows it: the presenter inverts the attribute of that cell.
struct PointerView {
  bool visible = false;
  int column = 0, row = 0;  // counted from 0
};

class Console {
 public:
  virtual ~Console() = default;
  // Puts the screen in front of the user.
  virtual void Present(const VideoMemory& video, const PointerView& pointer) = 0;
  // Appends the input that has arrived; when none has, waits up to timeoutMs for some (0: no wait,
  // negative: until some arrives or a signal asks the program to end).
  virtual void Poll(std::vector<ConsoleInput>& out, int timeoutMs) = 0;
  // Sleeps for the program (a delay) without taking input. A console that catches signals ends
  // the sleep early when one asks the program to end; the others sleep on the clock.
  virtual void Sleep(Clock& clock, int milliseconds) { clock.Sleep(milliseconds); }
  // Called while the program is at work between frames: a console with exchanges of its own
  // under way (questions to the terminal) gets on with them, without waiting.
  virtual void Advance() {}
  virtual void Bell() = 0;
  // A tone of the given frequency; consoles that cannot sound one ring the bell or stay silent.
  virtual void Tone(unsigned hertz, unsigned milliseconds) = 0;
  // Whether the console reports the mouse.
  virtual bool HasMouse() const = 0;
  // The console's size in cells.
  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  // A signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) that asked the program to end, 0 when none; the
  // program then ends through its normal exit path.
  virtual int TerminationSignal() const { return 0; }
  // The user asked to leave the program where only the console could hear it (a notice standing
  // in for the screen): the program ends as its Cancel would, with status 0.
  virtual bool LeaveRequested() const { return false; }
};

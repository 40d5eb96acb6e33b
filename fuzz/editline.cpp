// Arbitrary keys, clicks and drags fed to an edit line anywhere on the screen: the line writes
// only its own cells, keeps its text within 255 characters and its cursor inside the field.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/pc_keys.h"
#include "platform/pc/pc.h"
#include "platform/sim/sim_console.h"
#include "toolkit/context.h"
#include "toolkit/editline.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

constexpr std::uint8_t Scans[] = {Scan::Left,   Scan::Right,  Scan::Home,    Scan::End,
                                  Scan::Delete, Scan::Insert, Scan::ShiftTab};

// Reads the input byte by byte; past its end every byte is 0.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::uint8_t Next() { return at < size ? data[at++] : 0; }
  bool Done() const { return at >= size; }
};

// Pointer positions keep off column 80 of row 1, where the screen saver starts.
int Column(std::uint8_t b) {
  return b % 79 + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static VirtualClock clock;
  static SimConsole console(clock);
  static Pc pc(console, clock, PcSettings{});
  static Context cx(pc);
  static bool started = [] {
    StartToolkit(cx);
    cx.colours.CurrentColourScheme = 4;
    return true;
  }();
  (void)started;

  Bytes in{data, size};
  auto x = static_cast<std::uint8_t>(in.Next() % 80);
  auto y = static_cast<std::uint8_t>(2 + in.Next() % 23);
  auto width = in.Next();
  bool limit = (in.Next() & 1) != 0;
  EditText text = std::string(in.Next(), 't');

  // No pauses: the whole script arrives at once, mouse reports in their order.
  while (!in.Done()) {
    std::uint8_t op = in.Next(), arg = in.Next();
    int row = y + arg % 5 - 2;
    switch (op % 8) {
      case 0:
        console.Type(std::string(1, static_cast<char>(arg == 0 ? 'a' : arg)));
        break;
      case 1:
        console.Key(Scans[arg % std::size(Scans)], (arg & 0x80) ? ShiftFlag::LeftShift : 0);
        break;
      case 2:
        console.Backspace();
        break;
      case 3:
        console.Click(Column(in.Next()), row);
        break;
      case 4:
        console.Press(Column(in.Next()), row);
        break;
      case 5:
        console.Move(Column(in.Next()), row);
        break;
      case 6:
        console.Release(Column(in.Next()), row);
        break;
      default:
        console.Alt(static_cast<char>('a' + arg % 26));
        break;
    }
  }
  console.Release(1, 2).Enter();

  for (int row = 1; row <= 25; ++row) WriteAt(cx, 1, row, std::string(80, '#'), 0x1E);
  EditLine e;
  InitEditLine(cx, e);
  e.LimitToWidth = limit;
  int fieldWidth = width < 1 ? 1 : width;
  int fieldX = x < 80 ? x : 79;
  if (fieldX + fieldWidth > 80) fieldWidth = 80 - fieldX;
  while (!console.ScriptDone()) {
    std::uint8_t key = 0;
    RunEditLine(cx, e, text, x, y, width, key);
    if (text.size() > 255 || e.CursorColumn < 1 || e.CursorColumn > fieldWidth ||
        e.Scroll + e.CursorColumn > 256) {
      std::abort();
    }
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool inField = row == y && column > fieldX && column <= fieldX + fieldWidth;
      if (!inField && pc.video.Char(column - 1, row - 1) != '#') std::abort();
    }
  }
  return 0;
}

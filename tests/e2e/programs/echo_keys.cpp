// A small program for the end-to-end tests and the process measurements: the real terminal console
// and PC, a screen of known glyphs and colours written into video memory, and every key read
// through int 16h (and every mouse report through int 33h) echoed with its codes. Esc ends it; a
// termination signal unwinds it as it does the programs.
//
// Screen (rows counted from 0):
//   0      title, yellow on blue (attribute 1Eh)
//   1      sample cells, see Samples below
//   3      "last key: char=CCC scan=SSS shift=HH count=N"
//   4      "mouse: x=XXX y=YYY buttons=B"
//   6-24   one line per key, "NNNN char=CCC scan=SSS shift=HH", wrapping back to row 6
#include <cstdint>
#include <string>

#include "platform/core/program_exit.h"
#include "platform/pc/pc.h"
#include "platform/terminal/run_on_terminal.h"

namespace {

struct Sample {
  std::uint8_t code, attribute;
};
// Column by column from column 0 of row 1.
constexpr Sample Samples[] = {
    {1, 0x1E},    // ☺ yellow on blue
    {127, 0x4F},  // ⌂ white on red
    {176, 0x2A},  // ░ light green on green
    {219, 0x0C},  // █ light red on black
    {3, 0x3E},    // ♥ yellow on cyan
    {'A', 0x9F},  // blinking white on blue
    {0, 0x70},    // code 0: a blank, black on grey
    {255, 0x61},  // no-break space, blue on brown
    {'z', 0x07},  // grey on black
};

constexpr int HistoryTop = 6, HistoryRows = 19;

void Write(VideoMemory& video, int column, int row, const std::string& text,
           std::uint8_t attribute) {
  for (char c : text) {
    std::size_t offset = VideoMemory::CellOffset(column++, row);
    video.Poke(offset, static_cast<std::uint8_t>(c));
    video.Poke(offset + 1, attribute);
  }
}

void ClearRow(VideoMemory& video, int row, std::uint8_t attribute) {
  Write(video, 0, row, std::string(VideoMemory::Columns, ' '), attribute);
}

std::string Number(unsigned value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

std::string Hex(unsigned value) {
  const char* digits = "0123456789ABCDEF";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}

void DrawScreen(VideoMemory& video) {
  for (int row = 0; row < video.rows; ++row) ClearRow(video, row, 0x07);
  ClearRow(video, 0, 0x1E);
  Write(video, 1, 0, "echo_keys: keys and mouse through the PC; Esc ends", 0x1E);
  int column = 0;
  for (const Sample& s : Samples) {
    std::size_t offset = VideoMemory::CellOffset(column++, 1);
    video.Poke(offset, s.code);
    video.Poke(offset + 1, s.attribute);
  }
  Write(video, 0, 3, "last key: none", 0x07);
  Write(video, 0, 4, "mouse: none", 0x07);
}

// Runs until Esc; the ending line goes to the real standard output once the terminal is back.
void EchoKeys(Pc& pc) {
  DrawScreen(pc.video);

  Registers r;
  r.ax = 0x0000;
  pc.Interrupt(0x33, r);
  const bool mouse = r.ax == 0xFFFF;
  if (mouse) {
    r = Registers{};
    r.ax = 0x0001;
    pc.Interrupt(0x33, r);
  }

  unsigned count = 0;
  std::uint16_t lastButtons = 0, lastX = 0, lastY = 0;  // the state after the reset
  for (;;) {
    r = Registers{};
    r.ax = 0x0100;  // key waiting? (waits a tick when none is)
    pc.Interrupt(0x16, r);
    if (!r.zero) {
      r = Registers{};
      r.ax = 0x0200;  // the shift flags that go with the key at the head of the buffer
      pc.Interrupt(0x16, r);
      const std::uint8_t shift = r.al();
      r = Registers{};
      r.ax = 0x0000;
      pc.Interrupt(0x16, r);
      const std::uint8_t character = r.al(), scan = r.ah();
      ++count;
      const std::string codes =
          "char=" + Number(character, 3) + " scan=" + Number(scan, 3) + " shift=" + Hex(shift);
      ClearRow(pc.video, 3, 0x07);
      Write(pc.video, 0, 3, "last key: " + codes + " count=" + std::to_string(count), 0x07);
      const int row = HistoryTop + static_cast<int>((count - 1) % HistoryRows);
      ClearRow(pc.video, row, 0x07);
      Write(pc.video, 0, row, Number(count, 4) + " " + codes, 0x07);
      pc.video.cursorColumn = static_cast<std::uint8_t>(4 + 1 + codes.size());
      pc.video.cursorRow = static_cast<std::uint8_t>(row);
      if (character == 27 && scan == 1) break;
      continue;
    }
    if (mouse) {
      r = Registers{};
      r.ax = 0x0003;
      pc.Interrupt(0x33, r);
      if (r.bx != lastButtons || r.cx != lastX || r.dx != lastY) {
        lastButtons = r.bx;
        lastX = r.cx;
        lastY = r.dx;
        ClearRow(pc.video, 4, 0x07);
        Write(pc.video, 0, 4,
              "mouse: x=" + Number(r.cx, 3) + " y=" + Number(r.dx, 3) +
                  " buttons=" + std::to_string(r.bx),
              0x07);
      }
    }
  }
  pc.Present();
  throw ProgramExit{0, "echo_keys: " + std::to_string(count) + " keys"};
}

}  // namespace

int main() {
  return RunOnTerminal("echo_keys", EchoKeys);
}

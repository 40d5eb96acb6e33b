// Feeds arbitrary bytes to the input decoder in chunks with arbitrary time steps, with cursor
// report expectations and screen sizes thrown in, and checks what comes out.
//
// Input layout: one byte for the Esc delay, then records of [control][step][length][bytes...]:
// control bit 0 asks for a cursor report, bit 1 changes the screen size (from the step and length
// bytes), bit 2 calls Tick instead of Feed, bit 3 asks for a shape report, bit 4 switches between
// UTF-8 and 8-bit (Latin-1) input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckOutput(InputDecoder& decoder, int columns, int rows) {
  std::vector<ConsoleInput> out;
  decoder.Take(out);
  for (const ConsoleInput& in : out) {
    if (in.kind == ConsoleInput::Kind::Key) {
      // A key has a character or a scan code; only the four shift flags the decoder knows.
      Check(in.key.character != 0 || in.key.scan != 0);
      Check((in.key.shift & ~0x0Fu) == 0);
      Check((in.key.shift & ShiftFlag::RightShift) == 0);
    } else if (in.kind == ConsoleInput::Kind::Paste) {
      // A paste is text in the code page: some, not too much, and no control codes.
      Check(!in.text.empty() && in.text.size() <= InputDecoder::MaxPasteCharacters);
      for (const char c : in.text) {
        const auto code = static_cast<unsigned char>(c);
        Check(code >= 0x20 && code != 0x7F);
      }
    } else {
      Check(in.kind == ConsoleInput::Kind::Mouse);
      Check(in.mouse.column >= 0 && in.mouse.column < columns);
      Check(in.mouse.row >= 0 && in.mouse.row < rows);
      Check((in.mouse.buttons & ~7u) == 0);
      Check((in.mouse.shift & ~0x0Fu) == 0);
    }
  }
  if (auto report = decoder.TakeCursorReport()) Check(report->first >= 1 && report->second >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int escDelay = data[0];
  InputDecoder decoder(escDelay);
  int columns = 80, rows = 50;
  std::uint64_t now = 0;
  bool eightBit = false;
  std::size_t at = 1;
  while (at + 3 <= size) {
    const std::uint8_t control = data[at];
    const std::uint8_t step = data[at + 1];
    const std::uint8_t lengthByte = data[at + 2];
    const std::size_t length = std::min<std::size_t>(lengthByte, size - at - 3);
    const auto* bytes = reinterpret_cast<const char*>(data + at + 3);
    at += 3 + length;
    now += step;
    if (control & 1) decoder.ExpectCursorReport();
    if (control & 8) decoder.ExpectShapeReport();
    if (control & 16) {
      eightBit = !eightBit;
      decoder.SetEightBitInput(eightBit);
    }
    if (control & 2) {
      columns = 1 + step % 200;
      rows = 1 + lengthByte % 100;
      decoder.SetScreenSize(columns, rows);
    }
    if (control & 4) {
      decoder.Tick(now);
    } else {
      decoder.Feed(bytes, length, now);
    }
    const int wait = decoder.MsUntilTimeout(now);
    Check(wait >= -1 && wait <= std::max({escDelay, InputDecoder::SequenceTimeoutMs,
                                          InputDecoder::PasteTimeoutMs}));
    CheckOutput(decoder, columns, rows);
  }
  // Far in the future nothing may still be pending.
  decoder.Tick(now + 1000000);
  Check(decoder.MsUntilTimeout(now + 1000000) == -1);
  CheckOutput(decoder, columns, rows);
  return 0;
}

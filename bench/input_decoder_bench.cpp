// How fast the input decoder turns terminal bytes into PC keys and mouse reports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

// A stream as a busy user makes it: typing, cursor and function keys with and without modifiers,
// and mouse motion in SGR form.
std::string MixedInput() {
  std::string one;
  one += "hello world, caf\xC3\xA9 ";                   // text, a UTF-8 character
  one += "\x1b[A\x1b[B\x1b[C\x1b[D";                    // arrows
  one += "\x1b[1;5C\x1b[1;2D";                          // Ctrl+Right, Shift+Left
  one += "\x1bOP\x1b[15~\x1b[24;5~";                    // F1, F5, Ctrl+F12
  one += "\x1b[3~\x1b[H\x1b[F\r\t\x7f";                 // Del, Home, End, Enter, Tab, Backspace
  one += "\x1b[<35;10;5M\x1b[<35;11;5M\x1b[<35;12;6M";  // motion
  one += "\x1b[<0;12;6M\x1b[<0;12;6m";                  // click
  std::string stream;
  while (stream.size() < 64 * 1024) stream += one;
  return stream;
}

// Bytes arrive in reads of the given size (a paste in big reads, typing in small ones).
void BM_DecoderMixedInput(benchmark::State& state) {
  const std::string stream = MixedInput();
  const auto chunk = static_cast<std::size_t>(state.range(0));
  InputDecoder decoder;
  std::vector<ConsoleInput> decoded;
  std::uint64_t now = 0;
  std::size_t events = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      std::size_t count = std::min(chunk, stream.size() - at);
      decoder.Feed(stream.data() + at, count, ++now);
      decoder.Take(decoded);
      events += decoded.size();
      decoded.clear();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stream.size()));
  state.counters["events_per_second"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecoderMixedInput)->Arg(1)->Arg(16)->Arg(4096);

// Plain text only, the common case of a paste.
void BM_DecoderPlainText(benchmark::State& state) {
  std::string stream;
  while (stream.size() < 64 * 1024) stream += "The quick brown fox jumps over the lazy dog. ";
  InputDecoder decoder;
  std::vector<ConsoleInput> decoded;
  std::uint64_t now = 0;
  for (auto _ : state) {
    decoder.Feed(stream.data(), stream.size(), ++now);
    decoder.Take(decoded);
    benchmark::DoNotOptimize(decoded.data());
    decoded.clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_DecoderPlainText);

}  // namespace

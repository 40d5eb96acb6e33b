// Arbitrary bytes as an info file for the text loader: lines stay within their limits, no line
// end or Ctrl+Z gets into a line, the memory taken is exactly the lines' lengths plus one each,
// and the file read through DOS gives the same lines as the bytes split in memory, also when it
// is read in blocks that cut it (a text within one block is otherwise split from that block).
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/scratch_file.h"
#include "fuzz/scratch_machine.h"
#include "vorline/loader.h"
#include "vorline/text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchMachine machine("text");
  static ScratchFile info(machine.root + "/INFO.TXT");
  Pc& pc = machine.pc;
  Context& cx = machine.cx;
  static auto text = std::make_unique<LoadedText>();
  const std::size_t freeAtStart = pc.memory.LargestFreeBlock();

  info.Write(data, size);
  try {
    if (LoadTextFile(cx, *text, "C:\\INFO.TXT") != 0) std::abort();
  } catch (const std::exception&) {
    // Only the "Memory full." box waits for input, which the fuzzer never gives.
    if (!text->MemoryFull) std::abort();
    ReleaseTextLines(cx, *text);
    return 0;
  }
  if (text->LineCount > MaxTextLines) std::abort();
  std::size_t stored = 0, longest = 0;
  std::vector<std::string> loaded;
  for (std::size_t i = 0; i < text->LineCount; ++i) {
    std::string_view line = text->LineRefs[i];
    if (line.find_first_of("\r\x1a") != std::string_view::npos) std::abort();
    stored += line.size() + 1;
    longest = std::max(longest, line.size() + 1);
    loaded.emplace_back(line);
  }
  if (text->LongestLine != longest) std::abort();
  if (text->LineStore.Used() != stored || freeAtStart - pc.memory.LargestFreeBlock() != stored) {
    std::abort();
  }
  if (text->LineStore.Held() > size + 1 && text->LineCount > 0) std::abort();

  std::vector<std::string> split;
  ShortText<255> line;
  SplitTextLines(std::string_view(reinterpret_cast<const char*>(data), size), true, line, [&] {
    split.push_back(line.str());
    return split.size() < MaxTextLines;
  });
  if (split != loaded) std::abort();

  // For an input whose first byte is odd, blocks of an eighth of the text or more, as that byte
  // says: a few reads that cut it anywhere, line ends and UTF-8 sequences included.
  if (size > 1 && (data[0] & 1) != 0) {
    const std::size_t blockSize = std::max<std::size_t>(size / 8, 1 + data[0] % (size - 1));
    std::vector<std::string> cut;
    DosFile file;
    TextKind kind;
    auto take = [&] {
      cut.push_back(line.str());
      return cut.size() < MaxTextLines;
    };
    if (TextReader().ReadLines(pc.dos, file, "C:\\INFO.TXT", true, line, kind, take, blockSize) !=
            0 ||
        cut != split)
      std::abort();
    // The kind, the size the loader reserves by included, is the one the whole text has.
    TextKindScanner whole;
    whole.Feed(std::string_view(reinterpret_cast<const char*>(data), size));
    const TextKind expected = whole.Result();
    if (kind.Bytes != expected.Bytes || kind.Utf8 != expected.Utf8 ||
        kind.LineFeedEnds != expected.LineFeedEnds)
      std::abort();
  }
  ReleaseTextLines(cx, *text);
  if (pc.memory.LargestFreeBlock() != freeAtStart) std::abort();
  return 0;
}

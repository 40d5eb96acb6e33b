// Arbitrary bytes as an info file for the text loader: lines stay within their limits, no line
// end or Ctrl+Z gets into a line, the memory taken is exactly the lines' lengths plus one each,
// and the file read through DOS gives the same lines as the bytes split in memory. An input whose
// first byte ends in three set bits is put behind a run of filler characters so that the end of the
// loader's first 64 KiB read block falls within it (the second byte says where): a text that fits
// in one block is split from that block, a longer one is read again block by block.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/scratch_directory.h"
#include "fuzz/scratch_file.h"
#include "platform/pc.h"
#include "platform/sim/sim_console.h"
#include "toolkit/context.h"
#include "vorline/loader.h"
#include "vorline/text_reader.h"

namespace {

constexpr std::size_t ReadBlock = 64 * 1024;

// The file's bytes for an input: the input itself, or what follows its first two bytes behind as
// many 'x' (neither a line end nor beyond ASCII) as put the block's end that far into it.
std::string FileBytes(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  if (size < 2 || (data[0] & 7) != 7) return std::string(bytes, size);
  const std::size_t body = size - 2;
  const std::size_t intoBody = std::min<std::size_t>(data[1], body);
  std::string contents(ReadBlock - intoBody, 'x');
  contents.append(bytes + 2, body);
  return contents;
}

// A directory for drive C: that is removed when the fuzzer ends.
struct ScratchDrive {
  std::string root;
  ScratchDrive() : root(MakeScratchDirectory("text")) {}
  ~ScratchDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDrive drive;
  static ScratchFile info(drive.root + "/INFO.TXT");
  static VirtualClock clock;
  static SimConsole console(clock);
  static PcSettings settings = [] {
    PcSettings s;
    s.drives = {Drive{'C', drive.root, DriveKind::Fixed}};
    return s;
  }();
  static Pc pc(console, clock, settings);
  static Context cx(pc);
  static auto text = std::make_unique<LoadedText>();
  const std::size_t freeAtStart = pc.memory.LargestFreeBlock();

  const std::string contents = FileBytes(data, size);
  info.Write(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size());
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
  if (text->LineStore.Held() > contents.size() + 1 && text->LineCount > 0) std::abort();

  std::vector<std::string> split;
  ShortText<255> line;
  SplitTextLines(contents, true, line, [&] {
    split.push_back(line.str());
    return split.size() < MaxTextLines;
  });
  if (split != loaded) std::abort();
  ReleaseTextLines(cx, *text);
  if (pc.memory.LargestFreeBlock() != freeAtStart) std::abort();
  return 0;
}

// Arbitrary bytes as an info file for the text loader and as VOR_SCAN.DAT for the info-file list:
// lines stay within their limits, no line end or Ctrl+Z gets into a line, the memory taken is
// exactly the lines' lengths plus one each, and the file read through DOS gives the same lines as
// the bytes split in memory. The scratch drive lies in memory (/dev/shm) so that runs are fast.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/sim/sim_console.h"
#include "toolkit/context.h"
#include "vorline/infofile.h"
#include "vorline/loader.h"
#include "vorline/text_reader.h"

namespace {

// A directory for drive C: that is removed when the fuzzer ends.
struct ScratchDrive {
  std::string root;
  ScratchDrive() {
    std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/vor-fuzz-text-XXXXXX"
                                                              : "/tmp/vor-fuzz-text-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    std::filesystem::create_directory(root + "/VOR");
  }
  ~ScratchDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

void WriteHostFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDrive drive;
  static VirtualClock clock;
  static SimConsole console(clock);
  static PcSettings settings = [] {
    PcSettings s;
    s.drives = {Drive{'C', drive.root, DriveKind::Fixed}};
    return s;
  }();
  static Pc pc(console, clock, settings);
  static Context cx(pc);
  static Vorline vx(cx);
  static auto text = std::make_unique<LoadedText>();
  const std::size_t freeAtStart = pc.memory.LargestFreeBlock();

  WriteHostFile(drive.root + "/INFO.TXT", data, size);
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
  ReleaseTextLines(cx, *text);
  if (pc.memory.LargestFreeBlock() != freeAtStart) std::abort();

  WriteHostFile(drive.root + "/VOR/VOR_SCAN.DAT", data, size);
  vx.ProgramDirectory = "C:\\VOR\\";
  InfoFileList list;
  LoadInfoFileList(vx, list);
  if (list.Count > MaxInfoFiles) std::abort();
  for (std::size_t i = 0; i < list.Count; ++i) {
    if (list.Names[i].size() > 12) std::abort();
    if (!list.Names[i].empty() && list.Names[i][0] == ';') std::abort();
  }
  if (list.Count > 0) SearchInfoFile(vx, list, "C:");
  return 0;
}

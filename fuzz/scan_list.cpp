// Arbitrary bytes as VOR_SCAN.DAT for the info-file list: at most 29 names, none longer than 12
// characters, no comment line among them, and the search for them in a directory runs clean.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/scratch_directory.h"
#include "fuzz/scratch_file.h"
#include "platform/pc.h"
#include "platform/sim/sim_console.h"
#include "toolkit/context.h"
#include "vorline/infofile.h"

namespace {

// A directory for drive C: with the program directory VOR and a file for the search to find in
// it, removed when the fuzzer ends.
struct ScratchDrive {
  std::string root;
  ScratchDrive() : root(MakeScratchDirectory("scan")) {
    std::filesystem::create_directory(root + "/VOR");
    ScratchFile(root + "/INFO.TXT").Write(nullptr, 0);
  }
  ~ScratchDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDrive drive;
  // The file is there before the list is read, so the list never writes the default one over it.
  static ScratchFile scan(drive.root + "/VOR/VOR_SCAN.DAT");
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

  scan.Write(data, size);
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

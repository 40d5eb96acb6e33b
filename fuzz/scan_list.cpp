// Arbitrary bytes as VOR_SCAN.DAT for the info-file list: at most 29 names, none longer than 12
// characters, no comment line among them, and the search for them in a directory runs clean.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/scratch_file.h"
#include "fuzz/scratch_machine.h"
#include "vorline/infofile.h"

namespace {

// Drive C: with the program directory VOR and a file for the search to find in it.
ScratchMachine& Machine() {
  static ScratchMachine machine("scan");
  static const bool made = [] {
    std::filesystem::create_directory(machine.root + "/VOR");
    ScratchFile(machine.root + "/INFO.TXT").Write(nullptr, 0);
    return true;
  }();
  (void)made;
  return machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchMachine& machine = Machine();
  // The file is there before the list is read, so the list never writes the default one over it.
  static ScratchFile scan(machine.root + "/VOR/VOR_SCAN.DAT");
  static Vorline vx(machine.cx);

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

// Arbitrary lines and arbitrary key and mouse input for a pick list; aborts when the list breaks
// its position invariants or draws outside its frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/scratch_directory.h"
#include "support/pick_list_workout.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Each input's machine makes and removes its drive's directory under TMPDIR: in memory, that
// costs a fraction of what it costs on a disk.
struct ScratchTemporaryDirectory {
  ScratchTemporaryDirectory() : path(MakeScratchDirectory("picklist")) {
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~ScratchTemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchTemporaryDirectory(const ScratchTemporaryDirectory&) = delete;
  ScratchTemporaryDirectory& operator=(const ScratchTemporaryDirectory&) = delete;
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static ScratchTemporaryDirectory temporary;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string broken = pick_list_workout::Exercise(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "pick list: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}

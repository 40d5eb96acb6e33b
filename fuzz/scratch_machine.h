// The PC the fuzz targets that drive the programs' code run on: drive C: is a scratch directory,
// removed again when the fuzzer ends.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/scratch_directory.h"
#include "platform/pc/pc.h"
#include "platform/sim/sim_console.h"
#include "toolkit/context.h"

struct ScratchMachine {
  explicit ScratchMachine(const std::string& name)
      : root(MakeScratchDirectory(name)),
        settings(DriveC(root)),
        pc(console, clock, settings),
        cx(pc) {}
  ~ScratchMachine() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  ScratchMachine(const ScratchMachine&) = delete;
  ScratchMachine& operator=(const ScratchMachine&) = delete;

  const std::string root;  // the host directory of drive C:
  VirtualClock clock;
  SimConsole console{clock};
  PcSettings settings;
  Pc pc;
  Context cx;

 private:
  static PcSettings DriveC(const std::string& root) {
    PcSettings s;
    s.drives = {Drive{'C', root, DriveKind::Fixed}};
    return s;
  }
};

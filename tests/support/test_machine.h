// A whole machine for a test, built in one line: drive C: on a fresh temporary directory (removed
// at the end), a virtual clock, the scripted console, the PC and the toolkit's context.
//
//   TestMachine m;                       // 80x25 colour, mouse present, C:\ current
//   m.console.Type("abc").Enter();
//   ...run toolkit code with m.cx...
//   EXPECT_EQ(m.Row(5).substr(0, 5), "Hello");
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/pc_keys.h"
#include "platform/dos/dos.h"
#include "platform/pc/memory_budget.h"
#include "platform/pc/pc.h"
#include "platform/sim/sim_console.h"
#include "toolkit/context.h"

struct TestMachineOptions {
  bool monochrome = false;
  bool mouse = true;
  int rows = 25;  // console rows: 43 or 50 start the PC tall
  int columns = 80;
  // Further drives, each on a directory of its own beside C:'s (see TestMachine::DriveRoot).
  struct ExtraDrive {
    char letter;
    DriveKind kind;
  };
  std::vector<ExtraDrive> extraDrives;
  std::size_t memoryBytes = MemoryBudget::DefaultBytes;
  CdromVersion cdromVersion;
  ToolkitSettings toolkit;
  std::uint32_t startHundredths = 12 * 360000;  // noon
};

namespace test_machine_detail {

// A directory under TMPDIR (or /tmp) that lives as long as the object.
struct TemporaryDirectory {
  TemporaryDirectory() {
    std::filesystem::path base = std::filesystem::temp_directory_path() / "vor-test-XXXXXX";
    std::string pattern = base.string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = std::filesystem::canonical(pattern).string();
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    // Read-only entries inside would not stop remove_all; a directory without write permission
    // would, so give write permission back first.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(path, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  std::string path;
};

inline std::vector<Drive> MakeDrives(const std::string& base, const TestMachineOptions& options) {
  std::vector<Drive> drives;
  auto add = [&](char letter, DriveKind kind) {
    std::string root = base + "/" + letter;
    std::filesystem::create_directory(root);
    drives.push_back(Drive{letter, root, kind});
  };
  add('C', DriveKind::Fixed);
  for (const auto& extra : options.extraDrives) add(extra.letter, extra.kind);
  return drives;
}

inline PcSettings MakeSettings(const std::string& base, const TestMachineOptions& options) {
  PcSettings settings;
  settings.drives = MakeDrives(base, options);
  settings.memoryBytes = options.memoryBytes;
  settings.cdromVersion = options.cdromVersion;
  settings.monochrome = options.monochrome;
  settings.mouse = options.mouse;
  return settings;
}

}  // namespace test_machine_detail

struct TestMachine {
  explicit TestMachine(TestMachineOptions machineOptions = {})
      : options(machineOptions),
        clock(options.startHundredths),
        console(clock, options.columns, options.rows, options.mouse),
        pc(console, clock, test_machine_detail::MakeSettings(directory.path, options)),
        cx(pc, options.toolkit) {
    pc.dos.ChDir("C:\\");
  }

  // The host directory of a drive (C: unless told otherwise).
  std::string DriveRoot(char letter = 'C') const { return directory.path + "/" + letter; }
  // The host path of a file given relative to C:'s root with forward slashes ("SUB/A.TXT").
  std::string HostPath(std::string_view relative, char letter = 'C') const {
    return DriveRoot(letter) + "/" + std::string(relative);
  }
  // Writes a host file (directories on the way are made).
  void WriteFile(std::string_view relative, std::string_view contents, char letter = 'C') const {
    std::filesystem::path path = HostPath(relative, letter);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  // Reads a host file; empty when it cannot be read.
  std::string ReadFile(std::string_view relative, char letter = 'C') const {
    std::ifstream in(HostPath(relative, letter), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Video memory as the program left it, in 1-based columns and rows.
  std::uint8_t Char(int column, int row) const { return pc.video.Char(column - 1, row - 1); }
  std::uint8_t Attr(int column, int row) const { return pc.video.Attr(column - 1, row - 1); }
  // The 80 characters of a row (code page 437 bytes).
  std::string Row(int row) const {
    std::string text(VideoMemory::Columns, ' ');
    for (int column = 1; column <= VideoMemory::Columns; ++column) {
      text[static_cast<std::size_t>(column - 1)] = static_cast<char>(Char(column, row));
    }
    return text;
  }
  // The text of `count` cells from a column on one row.
  std::string Text(int column, int row, int count) const {
    return Row(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(count));
  }

  // Order matters: the directory outlives the machine that maps it.
  test_machine_detail::TemporaryDirectory directory;
  TestMachineOptions options;
  VirtualClock clock;
  SimConsole console;
  Pc pc;
  Context cx;
};

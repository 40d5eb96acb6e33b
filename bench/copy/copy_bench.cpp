// The installer's copy beside cp on the same files in the same run, copied in turns, each copy
// starting with nothing left to write back, the best of several rounds of each compared:
// - a directory of a few hundred files, a few large and many small, beside cp -p and cp -a: the
//   installer's whole copy (progress window included), then its file transfer with each block
//   size tried (the block size the installer uses is marked);
// - a directory of 2000 small files (1 to 64 KiB) beside cp -p and cp -a, where the cost of each
//   file's metadata shows;
// - the same small files installed again over the installation (CopyAll), beside the first
//   installation: replacing a file is to cost no more than making it;
// - what a new name costs by itself, made under its name or (as the installer makes it) written
//   without one and linked in once complete: the part of the small files' copy that cp has not.
//
//   copy_bench [--small] [directory]   scratch files go below the directory (TMPDIR or /tmp by
//                                      default); --small compares the small files alone
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/sim/sim_console.h"
#include "setup/copy.h"
#include "setup/main.h"
#include "setup/transfer.h"
#include "toolkit/context.h"
#include "toolkit/system.h"

namespace fs = std::filesystem;

namespace {

constexpr int LargeFiles = 4;
constexpr std::size_t LargeBytes = 48u << 20;
constexpr int SmallFiles = 400;
constexpr int TreeFiles = 2000;
constexpr int Rounds = 5;

void WriteFiles(const fs::path& dir) {
  fs::create_directories(dir);
  std::mt19937 random(12345);
  std::vector<char> bytes(LargeBytes);
  for (char& b : bytes) b = static_cast<char>(random());
  for (int i = 0; i < LargeFiles; ++i) {
    std::ofstream(dir / ("LARGE" + std::to_string(i) + ".DAT"), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::uniform_int_distribution<std::size_t> size(0, 96 * 1024);
  for (int i = 0; i < SmallFiles; ++i) {
    std::ofstream(dir / ("FILE" + std::to_string(i) + ".TXT"), std::ios::binary)
        .write(bytes.data() + i * 1000, static_cast<std::streamsize>(size(random)));
  }
}

void WriteSmallTree(const fs::path& dir) {
  fs::create_directories(dir);
  std::mt19937 random(54321);
  std::vector<char> bytes(64 * 1024);
  for (char& b : bytes) b = static_cast<char>(random());
  std::uniform_int_distribution<std::size_t> size(1024, 64 * 1024);
  for (int i = 0; i < TreeFiles; ++i) {
    std::ofstream(dir / ("S" + std::to_string(i) + ".DAT"), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(size(random)));
  }
}

// An empty target directory, with what earlier copies left dirty written out, so that each copy
// starts alike instead of meeting the writeback of the ones before it.
void FreshTarget(const fs::path& target) {
  fs::remove_all(target);
  fs::create_directories(target);
  sync();
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// What the installer does for each file: the existence test of the target, then the transfer.
double CopyWithBlocks(const fs::path& source, const fs::path& target, std::size_t blockSize) {
  FreshTarget(target);
  VirtualClock clock;
  SimConsole console(clock);
  PcSettings settings;
  settings.drives = {Drive{'S', source.string(), DriveKind::Fixed},
                     Drive{'T', target.string(), DriveKind::Fixed}};
  Pc pc(console, clock, settings);
  Context cx(pc);
  std::vector<std::uint8_t> buffer(blockSize);
  auto start = std::chrono::steady_clock::now();
  SearchRec search;
  int found =
      pc.dos.FindFirst("S:\\*.*", DosAttr::ReadOnly | DosAttr::System | DosAttr::Archive, search);
  int failures = 0;
  while (found == 0) {
    std::string name = search.Name.str();
    FileExists(cx, "T:\\" + name);
    if (TransferFile(cx, "S:\\" + name, "T:\\" + name, false, buffer) != CopyResult::Copied)
      ++failures;
    found = pc.dos.FindNext(search);
  }
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (failures) std::fprintf(stderr, "copy_bench: %d files failed\n", failures);
  return seconds;
}

// The installer's own copy of the directory, from its start-up on; over an installation made
// before when `again`, every file replaced (CopyAll).
double CopyAll(const fs::path& source, const fs::path& target, bool again = false) {
  if (!again) FreshTarget(target);
  if (again) sync();
  VirtualClock clock;
  SimConsole console(clock);
  PcSettings settings;
  settings.drives = {Drive{'S', source.string(), DriveKind::Fixed},
                     Drive{'T', target.parent_path().string(), DriveKind::Fixed}};
  Pc pc(console, clock, settings);
  Context cx(pc, SetupToolkitSettings());
  Setup sx(cx);
  StartToolkit(cx, StartOrder::MouseLast);
  ShowSetupScreen(sx);
  sx.SourceDirectory = "S:\\";
  sx.InstallDirectory = "T:\\" + target.filename().string();
  sx.CopyAllMode = again;
  auto start = std::chrono::steady_clock::now();
  CopyAllFiles(sx);
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (sx.FailedFiles) std::fprintf(stderr, "copy_bench: %d files failed\n", sx.FailedFiles);
  return seconds;
}

double CopyWithCp(const fs::path& source, const fs::path& target, const char* options = "-p",
                  bool again = false) {
  if (again) {
    sync();
  } else {
    FreshTarget(target);
  }
  std::string command =
      std::string("cp ") + options + " '" + source.string() + "'/* '" + target.string() + "'/";
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "copy_bench: cp failed\n");
  return Seconds(std::chrono::steady_clock::now() - start);
}

// Microseconds per file to make TreeFiles new files of 16 KiB in an empty directory: opened under
// their names, or unnamed (O_TMPFILE) and linked in once written.
double MakeNewNames(const fs::path& dir, bool unnamed) {
  FreshTarget(dir);
  const std::vector<char> bytes(16 * 1024, 'x');
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < TreeFiles; ++i) {
    const std::string path = (dir / ("N" + std::to_string(i) + ".DAT")).string();
    const int fd = unnamed ? open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644)
                           : open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    bool made =
        fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (made && unnamed && linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      made = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    if (fd >= 0) close(fd);
    if (!made) {
      std::perror("copy_bench: making a new name");
      return 0;
    }
  }
  return Seconds(std::chrono::steady_clock::now() - start) * 1e6 / TreeFiles;
}

void CompareNewNames(const fs::path& top) {
  double named = 1e9, unnamed = 1e9;
  for (int round = 0; round < Rounds; ++round) {
    const bool namedFirst = round % 2 == 0;
    for (bool isUnnamed : {!namedFirst, namedFirst}) {
      double& best = isUnnamed ? unnamed : named;
      best = std::min(best, MakeNewNames(top / "names", isUnnamed));
    }
  }
  std::printf("a new name, %d files of 16 KiB, best of %d rounds\n", TreeFiles, Rounds);
  std::printf("made under its name   %.1f us per file\n", named);
  std::printf("unnamed, linked in    %.1f us per file   %+.1f us\n", unnamed, unnamed - named);
}

// The small-file tree: the installer against cp -p and cp -a, and installed again over itself.
void CompareSmallFiles(const fs::path& top) {
  fs::path source = top / "tree";
  WriteSmallTree(source);
  double cpp = 1e9, cpa = 1e9, cpAgain = 1e9, first = 1e9, again = 1e9;
  CopyWithCp(source, top / "cp");
  for (int round = 0; round < Rounds; ++round) {
    if (round % 2 == 0) {
      cpp = std::min(cpp, CopyWithCp(source, top / "cp", "-p"));
      cpAgain = std::min(cpAgain, CopyWithCp(source, top / "cp", "-p", true));
      cpa = std::min(cpa, CopyWithCp(source, top / "cp", "-a"));
      first = std::min(first, CopyAll(source, top / "setup"));
      again = std::min(again, CopyAll(source, top / "setup", true));
    } else {
      first = std::min(first, CopyAll(source, top / "setup"));
      again = std::min(again, CopyAll(source, top / "setup", true));
      cpa = std::min(cpa, CopyWithCp(source, top / "cp", "-a"));
      cpp = std::min(cpp, CopyWithCp(source, top / "cp", "-p"));
      cpAgain = std::min(cpAgain, CopyWithCp(source, top / "cp", "-p", true));
    }
  }
  std::printf("%d files of 1 to 64 KiB, best of %d rounds\n", TreeFiles, Rounds);
  std::printf("cp -p                 %.3f s\n", cpp);
  std::printf("cp -a                 %.3f s\n", cpa);
  std::printf("setup's whole copy    %.3f s   time ratio setup/cp -p %.2f, setup/cp -a %.2f\n",
              first, first / cpp, first / cpa);
  std::printf("cp -p over itself     %.3f s   time ratio again/first %.2f\n", cpAgain,
              cpAgain / cpp);
  std::printf("setup over itself     %.3f s   time ratio again/first %.2f, setup/cp -p %.2f\n",
              again, again / first, again / cpAgain);
}

}  // namespace

int main(int argc, char** argv) {
  const bool smallOnly = argc > 1 && std::string_view(argv[1]) == "--small";
  if (smallOnly) {
    --argc;
    ++argv;
  }
  fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  std::string pattern = (base / "vor-copy-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("copy_bench: mkdtemp");
    return 1;
  }
  fs::path top = fs::canonical(pattern);
  if (smallOnly) {
    CompareSmallFiles(top);
    CompareNewNames(top);
    fs::remove_all(top);
    return 0;
  }
  fs::path source = top / "source";
  WriteFiles(source);
  std::printf("%d files of %zu MiB and %d files up to 96 KiB, best of %d rounds\n", LargeFiles,
              LargeBytes >> 20, SmallFiles, Rounds);

  const std::size_t sizes[] = {2048, 16 * 1024, 64 * 1024, 128 * 1024, 256 * 1024, 1024 * 1024};
  std::vector<double> ours(std::size(sizes), 1e9);
  double cp = 1e9, cpa = 1e9, all = 1e9;
  CopyWithCp(source, top / "cp");  // warms the page cache for both
  for (int round = 0; round < Rounds; ++round) {
    // Turn about: the copy that runs second finds the page cache full of the first one's dirty
    // pages and may be slowed by their writeback.
    if (round % 2 == 0) {
      cp = std::min(cp, CopyWithCp(source, top / "cp"));
      cpa = std::min(cpa, CopyWithCp(source, top / "cp", "-a"));
      all = std::min(all, CopyAll(source, top / "setup"));
    } else {
      all = std::min(all, CopyAll(source, top / "setup"));
      cpa = std::min(cpa, CopyWithCp(source, top / "cp", "-a"));
      cp = std::min(cp, CopyWithCp(source, top / "cp"));
    }
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      ours[i] = std::min(ours[i], CopyWithBlocks(source, top / "setup", sizes[i]));
    }
  }
  std::printf("cp -p                 %.3f s\n", cp);
  std::printf("cp -a                 %.3f s\n", cpa);
  std::printf("setup's whole copy    %.3f s   time ratio setup/cp -p %.2f, setup/cp -a %.2f\n", all,
              all / cp, all / cpa);
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    std::printf("setup, %7zu bytes   %.3f s   time ratio setup/cp %.2f%s\n", sizes[i], ours[i],
                ours[i] / cp, sizes[i] == CopyBlockSize ? "   <- CopyBlockSize" : "");
  }
  CompareSmallFiles(top);
  CompareNewNames(top);
  fs::remove_all(top);
  return 0;
}

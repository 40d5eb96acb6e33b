// Drives the DOS path resolver with arbitrary paths on a small temporary drive full of traps
// (links out of the drive, links to the other drive, a loop, a dangling link) and aborts when a
// resolved host path leaves its drive's root.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/dos.h"

namespace {

struct Playground {
  std::string top;
  Dos* dos = nullptr;

  ~Playground() {
    delete dos;
    std::error_code ignored;
    std::filesystem::remove_all(top, ignored);
  }
  Playground() {
    char pattern[] = "/tmp/vor-fuzz-paths-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    char* real = realpath(pattern, nullptr);
    top = real;
    std::free(real);
    for (const char* dir : {"/c", "/c/Games", "/c/Games/Doom", "/c/caf\xC3\xA9", "/d", "/d/x"})
      mkdir((top + dir).c_str(), 0755);
    for (const char* file : {"/c/Games/readme.txt", "/c/Games/README.TXT", "/secret.txt"}) {
      if (FILE* f = std::fopen((top + file).c_str(), "w")) std::fclose(f);
    }
    symlink("/", (top + "/c/root").c_str());
    symlink("../../..", (top + "/c/Games/up").c_str());
    symlink("../secret.txt", (top + "/c/secret").c_str());
    symlink("../d", (top + "/c/other").c_str());
    symlink("loop", (top + "/c/loop").c_str());
    symlink("/nonexistent/file", (top + "/c/dangling").c_str());
    symlink("Doom", (top + "/c/Games/alias").c_str());
    symlink("../c/Games", (top + "/d/games").c_str());
    dos = new Dos(
        {Drive{'C', top + "/c", DriveKind::Fixed}, Drive{'D', top + "/d", DriveKind::Cdrom}});
  }
};

bool Within(const std::string& root, const std::string& path) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The host path of a DOS path must lie on the drive the path names, and so must whatever it
// leads to on the host.
void Check(const Dos& dos, const std::string& path) {
  char letter =
      path.size() >= 2 && path[1] == ':' ? path[0] : static_cast<char>('A' + dos.CurrentDrive());
  std::string host;
  if (dos.ResolveHost(path, host) != 0) return;
  const Drive* drive = dos.FindDrive(letter);
  if (!drive || !Within(drive->root, host)) std::abort();
  // The directory that holds it too (but for the root): a file created there must land on the
  // drive.
  std::string holder = host == drive->root ? host : host.substr(0, host.find_last_of('/'));
  for (const std::string& place : {host, holder}) {
    if (char* real = realpath(place.c_str(), nullptr)) {
      bool inside = Within(drive->root, real);
      std::free(real);
      if (!inside) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Playground playground;
  Dos& dos = *playground.dos;
  if (dos.ChDir("C:\\") != 0) std::abort();
  std::string input(reinterpret_cast<const char*>(data), size < 600 ? size : 600);
  // Up to three paths separated by newlines: the first ones change directory, each is checked.
  std::size_t start = 0;
  for (int round = 0; round < 3 && start <= input.size(); ++round) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string path = input.substr(start, end - start);
    start = end + 1;
    Check(dos, path);
    if (dos.ChDir(path) == 0) {
      std::string dir;
      if (dos.GetDir(0, dir) != 0) std::abort();
      Check(dos, dir);
      Check(dos, ".");
    }
    SearchRec search;
    for (int r = dos.FindFirst(path, DosAttr::AnyFile, search); r == 0; r = dos.FindNext(search)) {
      if (search.Name.empty()) std::abort();
    }
  }
  return 0;
}

// Reads arbitrary file contents as DOS text line by line and aborts when the lines differ from a
// plain model of the rules: a line ends at CR (with an LF after it), any other LF is an ordinary
// character, Ctrl+Z ends the text, and at most 255 characters of a line are kept.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/scratch_directory.h"
#include "fuzz/scratch_file.h"
#include "platform/dos/dos.h"

namespace {

std::vector<std::string> Model(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] != 26) {
    std::string line;
    while (pos < text.size() && text[pos] != '\r' && text[pos] != 26) {
      if (line.size() < 255) line += text[pos];
      ++pos;
    }
    if (pos < text.size() && text[pos] == '\r') {
      ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    lines.push_back(line);
  }
  return lines;
}

struct Drive0 {
  std::string dir;
  Dos* dos = nullptr;
  Drive0() {
    dir = MakeScratchDirectory("text");
    dos = new Dos({Drive{'C', dir, DriveKind::Fixed}});
  }
  ~Drive0() {
    delete dos;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Drive0 drive;
  static ScratchFile host(drive.dir + "/text.txt");
  std::string text(reinterpret_cast<const char*>(data), size);
  host.Write(data, size);

  Dos& dos = *drive.dos;
  DosFile file;
  if (dos.Open("C:\\TEXT.TXT", OpenMode::Read, file) != 0) std::abort();
  std::vector<std::string> lines;
  while (!dos.TextEof(file)) {
    ShortText<255> line;
    if (dos.ReadLine(file, line) != 0 || lines.size() > text.size()) std::abort();
    lines.push_back(line.str());
  }
  dos.Close(file);
  if (lines != Model(text)) std::abort();
  return 0;
}

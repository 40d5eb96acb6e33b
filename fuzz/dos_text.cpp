// Reads arbitrary file contents as DOS text line by line and aborts when the lines differ from a
// plain model of the rules: a line ends at CR (with an LF after it), any other LF is an ordinary
// character, Ctrl+Z ends the text, and at most 255 characters of a line are kept.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    char pattern[] = "/tmp/vor-fuzz-text-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir = pattern;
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
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string path = drive.dir + "/text.txt";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    std::abort();
  close(fd);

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

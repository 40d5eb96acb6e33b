// DOS text files read line by line, through a buffer of one block.
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"

namespace {

constexpr std::size_t TextBlock = 4096;
constexpr char CarriageReturn = '\r', LineFeed = '\n', EndOfText = 26;

// Reads the next block into the file's buffer; 0, or the error. An empty buffer afterwards is
// the end of the file.
int Refill(DosFile& file) {
  file.textBuffer.resize(TextBlock);
  file.textPos = 0;
  for (;;) {
    ssize_t n = read(file.fd, file.textBuffer.data(), TextBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.textBuffer.clear();
      return DosErrorFromErrno(errno, file.kind, DosOperation::Read);
    }
    file.textBuffer.resize(static_cast<std::size_t>(n));
    return DosError::None;
  }
}

// Makes sure the buffer holds an unread byte; false at the end of the file or on an error.
bool Available(DosFile& file, int& error) {
  if (file.textPos < file.textBuffer.size()) return true;
  error = Refill(file);
  if (error || file.textBuffer.empty()) {
    file.textEnd = true;
    return false;
  }
  return true;
}

}  // namespace

int Dos::ReadLine(DosFile& file, ShortText<255>& line) {
  line = "";
  if (!file.IsOpen()) return DosError::InvalidHandle;
  if (!file.readable) return DosError::AccessDenied;
  char kept[255];
  std::size_t count = 0;
  int error = DosError::None;
  while (!file.textEnd && Available(file, error)) {
    std::string_view block(file.textBuffer);
    std::size_t end = block.find_first_of(std::string_view("\r\x1a", 2), file.textPos);
    std::size_t stop = end == std::string_view::npos ? block.size() : end;
    for (std::size_t i = file.textPos; i < stop && count < sizeof kept; ++i)
      kept[count++] = block[i];
    file.textPos = stop;
    if (end == std::string_view::npos) continue;
    char c = block[end];
    if (c == EndOfText) {
      file.textEnd = true;  // left unread: the text ends here for good
      break;
    }
    ++file.textPos;
    if (c == CarriageReturn && Available(file, error) && file.textBuffer[file.textPos] == LineFeed)
      ++file.textPos;
    break;
  }
  line = std::string_view(kept, count);
  return error;
}

bool Dos::TextEof(DosFile& file) {
  if (!file.IsOpen() || file.textEnd) return true;
  int error = DosError::None;
  if (!Available(file, error)) return true;
  if (file.textBuffer[file.textPos] == EndOfText) file.textEnd = true;
  return file.textEnd;
}

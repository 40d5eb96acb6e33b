// A host file that every fuzz input rewrites in place through a descriptor kept open: an input
// costs one pwrite, and an ftruncate only when it is shorter than the one before, where opening,
// truncating and closing the file again cost three calls and the freeing of its pages.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
    if (fd_ < 0) std::abort();
  }
  ~ScratchFile() { close(fd_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The file holds exactly these bytes afterwards. The code under test must only read the file:
  // a file replaced under its name would no longer be the one written here.
  void Write(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      ssize_t wrote = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (wrote <= 0) std::abort();
      done += static_cast<std::size_t>(wrote);
    }
    if (size < size_ && ftruncate(fd_, static_cast<off_t>(size)) != 0) std::abort();
    size_ = size;
  }

 private:
  int fd_;
  std::size_t size_ = 0;
};

// Scratch directories for the fuzz targets that read files: in memory (/dev/shm) where the host
// has it, so that the file each input writes costs no disk I/O; /tmp otherwise.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

inline std::string MakeScratchDirectory(const std::string& name) {
  struct stat status {};
  const std::string base =
      stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode) ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/vor-fuzz-" + name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  char* real = realpath(pattern.c_str(), nullptr);
  if (real == nullptr) std::abort();
  std::string directory = real;
  std::free(real);
  return directory;
}

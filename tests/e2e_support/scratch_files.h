// Reading and writing the scratch files of an end-to-end test whole.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a file, making the directories on the way.
inline void WriteAll(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

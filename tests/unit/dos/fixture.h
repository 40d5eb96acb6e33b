// A fresh temporary directory for each test, mapped as drives of a DOS layer.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

class DosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vor-dos-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    top_ = std::filesystem::canonical(pattern).string();
    MakeHostDir("c");
  }
  void TearDown() override {
    dos_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(top_, ignored);
  }

  // The host path of a name below the test's directory.
  std::string Host(const std::string& relative) const { return top_ + "/" + relative; }
  void MakeHostDir(const std::string& relative) {
    std::filesystem::create_directories(Host(relative));
  }
  void WriteHost(const std::string& relative, const std::string& contents) {
    std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
    out << contents;
  }
  std::string ReadHost(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool HostExists(const std::string& relative) const {
    struct stat status;
    return lstat(Host(relative).c_str(), &status) == 0;
  }
  std::vector<std::string> HostNames(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host(relative)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A DOS layer with C: on the directory "c" (plus any further drives), C: current at its root.
  Dos& MakeDos(std::vector<Drive> more = {}) {
    more.insert(more.begin(), Drive{'C', Host("c"), DriveKind::Fixed});
    dos_ = std::make_unique<Dos>(std::move(more));
    EXPECT_EQ(dos_->ChDir("C:\\"), 0);
    return *dos_;
  }
  Dos& dos() { return *dos_; }
  // A file in C:'s root ("c/" + hostName, written before the DOS layer is made), opened through
  // DOS under its name in capitals. Fatal when the open fails: call it inside
  // ASSERT_NO_FATAL_FAILURE.
  void MakeDosAndOpen(const std::string& hostName, const std::string& contents, OpenMode mode,
                      DosFile& file) {
    WriteHost("c/" + hostName, contents);
    Dos& d = MakeDos();
    std::string dosName = hostName;
    for (char& c : dosName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(d.Open("C:\\" + dosName, mode, file), 0);
  }

  std::string top_;
  std::unique_ptr<Dos> dos_;
};

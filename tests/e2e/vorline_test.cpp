// vorline itself on a pty inside the emulator, started in a directory without VOR_DIF.INF (the root
// of drive C:).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "e2e_support/terminal_harness.h"

namespace {

// Whether the directory holds a file of that name in any case.
bool HasFile(const std::string& directory, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string found = entry.path().filename().string();
    if (found.size() == name.size() &&
        std::equal(found.begin(), found.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

// Starts vorline and waits until it has taken the terminal and gone quiet, waiting for input.
void StartVorline(TerminalHarness& h) {
  ASSERT_TRUE(h.Start(BuiltProgram("vorline"))) << h.Error();
  ASSERT_TRUE(h.WaitFor([&] { return h.AlternateScreen() && h.MouseMode() == 3; }))
      << h.ScreenText();
  ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
}

TEST(Vorline, EscEndsItWithStatusZeroAndTheTerminalBack) {
  TerminalHarness h;
  StartVorline(h);
  h.SendKeys("\x1b");  // Cancel: the remark stays the no-file text, so nothing is written
  auto status = h.WaitExit();
  ASSERT_TRUE(status.has_value()) << h.ScreenText();
  EXPECT_FALSE(status->signaled);
  EXPECT_EQ(status->code, 0);
  std::string why;
  EXPECT_TRUE(h.TerminalRestored(&why)) << why;
  EXPECT_FALSE(HasFile(h.Directory(), "VOR_DIF.INF"));
}

TEST(Vorline, SigtermGivesTheTerminalBack) {
  TerminalHarness h;
  StartVorline(h);
  h.Kill(SIGTERM);
  auto status = h.WaitExit();
  ASSERT_TRUE(status.has_value()) << h.ScreenText();
  if (status->signaled) {
    EXPECT_EQ(status->signal, SIGTERM);
  } else {
    EXPECT_NE(status->code, 0);
  }
  std::string why;
  EXPECT_TRUE(h.TerminalRestored(&why)) << why;
  EXPECT_FALSE(HasFile(h.Directory(), "VOR_DIF.INF"));
}

}  // namespace

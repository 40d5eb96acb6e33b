// How a program on the harness ends, for the end-to-end tests. Both checks are fatal when the
// program does not end at all: call them inside ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e_support/terminal_harness.h"

// Waits for the program to exit with that status and checks it gave the terminal back.
inline void ExpectExitAndTerminalBack(TerminalHarness& h, int code) {
  auto status = h.WaitExit();
  ASSERT_TRUE(status.has_value()) << h.ScreenText();
  EXPECT_FALSE(status->signaled);
  EXPECT_EQ(status->code, code);
  std::string why;
  EXPECT_TRUE(h.TerminalRestored(&why)) << why;
}

// Sends the signal and checks the program ends by it (or, catching it, with a failing status) and
// gives the terminal back.
inline void KillAndExpectTerminalBack(TerminalHarness& h, int signal) {
  h.Kill(signal);
  auto status = h.WaitExit();
  ASSERT_TRUE(status.has_value()) << h.ScreenText();
  if (status->signaled) {
    EXPECT_EQ(status->signal, signal);
  } else {
    EXPECT_NE(status->code, 0);
  }
  std::string why;
  EXPECT_TRUE(h.TerminalRestored(&why)) << why;
}

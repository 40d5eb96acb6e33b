#include "platform/terminal/terminal_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalSettings, EscDelayIsAWholeNumberOfMillisecondsOrAnError) {
  struct Case {
    const char* value;
    std::optional<int> ms;
  };
  const Case cases[] = {
      {nullptr, 30},    {"", 30},      {"0", 0},    {"25", 25},
      {"10000", 10000}, {"-5", {}},    {"abc", {}}, {"30ms", {}},
      {" 30", {}},      {"10001", {}}, {"+5", {}},  {"99999999999", {}},
      {"3.5", {}},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<int> ms = ParseEscDelay(c.value, error);
    const std::string shown = c.value ? c.value : "(unset)";
    EXPECT_EQ(ms, c.ms) << shown;
    if (c.ms) {
      EXPECT_TRUE(error.empty()) << shown;
    } else {
      EXPECT_EQ(error.rfind("ESCDELAY: \"" + shown + "\"", 0), 0u) << error;
    }
  }
}

TEST(TerminalSettings, ADumbTerminalIsRefusedWithAMessage) {
  std::string error;
  for (const char* term : {"xterm-256color", "linux", "screen", "tmux-256color", "vt100"})
    EXPECT_TRUE(CanShowFullScreen(term, error)) << term;
  EXPECT_FALSE(CanShowFullScreen("dumb", error));
  EXPECT_NE(error.find("\"dumb\""), std::string::npos) << error;
  EXPECT_NE(error.find("full screen"), std::string::npos) << error;
}

}  // namespace

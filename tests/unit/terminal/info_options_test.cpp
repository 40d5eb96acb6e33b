/*
 * Checks which command lines are answered with the usage or version text and which are left to the
 * program. Expected answers come from WriteUsage and WriteVersion, so the table compares whole
 * texts.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/terminal/info_options.h"

namespace {

constexpr ProgramInfo Program{"prog", "Does things.\n"};

// The output for the arguments after the program name; "none" when the program goes on.
std::string Answer(std::vector<const char*> arguments) {
  // The program name takes index 0 and is counted in the size, as in argv and argc.
  arguments.insert(arguments.begin(), "prog");
  std::ostringstream out;
  if (!AnswerInfoOption(static_cast<int>(arguments.size()), arguments.data(), Program, out))
    return "none";
  return out.str();
}

}  // namespace

TEST(InfoOptions, OnlyHelpAndVersionAreAnsweredTheFirstOfThem) {
  std::ostringstream usage, version;
  WriteUsage(usage, Program);
  WriteVersion(version, Program);
  // With position 0, rfind can match only at the start, which makes this a prefix check.
  EXPECT_EQ(usage.str().rfind("Usage: prog", 0), 0u);
  EXPECT_NE(usage.str().find("Does things.\n"), std::string::npos);
  EXPECT_NE(usage.str().find("VOR_DRIVES"), std::string::npos);
  EXPECT_NE(usage.str().find("README.md\n"), std::string::npos);
  EXPECT_EQ(version.str().rfind("prog ", 0), 0u);

  // Near misses such as another case, a single dash or an added value must yield "none".
  struct Case {
    std::vector<const char*> arguments;
    std::string expected;
  } cases[] = {
      {{}, "none"},
      {{"C:\\GAMES"}, "none"},  // what a batch file passes on
      {{"-h", "--HELP", "--help=x", "-version", "--ver"}, "none"},
      {{"--help"}, usage.str()},
      {{"x", "--version"}, version.str()},
      {{"--version", "--help"}, version.str()},
      {{"--help", "--version"}, usage.str()},
  };
  for (const auto& c : cases) EXPECT_EQ(Answer(c.arguments), c.expected) << c.arguments.size();
}

// Taking a directory line apart and building it again.
#include <gtest/gtest.h>

#include <string>

#include "vorline/main.h"

namespace {

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

struct SplitCase {
  std::string line;
  std::string code;
  std::string remark;
};

TEST(DirLine, SplitTakesColumns) {
  const SplitCase cases[] = {
      {"", "", ""},
      {"X", "", ""},
      {" X", "X", ""},
      {" X M S HD D 10 [", "X M S HD D 10", ""},
      {" X M S HD D 10 [a", "X M S HD D 10", ""},          // 17 characters: no remark
      {" X M S HD D 10 [ab", "X M S HD D 10", "a"},        // the last column is dropped
      {" X M S HD D 10 [Game]", "X M S HD D 10", "Game"},  // a closing bracket is dropped
      {" X M S HD D 10 [Game" + Blanks(55), "X M S HD D 10", "Game" + Blanks(54)},
      {"\x1A\x00 junk", "\x00 junk", ""},
  };
  for (const auto& c : cases) {
    AttributeCode code;
    ShortText<255> remark;
    SplitDirLine(c.line, code, remark);
    EXPECT_EQ(code.view(), c.code) << '"' << c.line << '"';
    EXPECT_EQ(remark.view(), c.remark) << '"' << c.line << '"';
  }
}

TEST(DirLine, BuiltLineIs75CharactersForShortRemarks) {
  DirLine line = BuildDirLine("X M S HD D 10", "Doom");
  EXPECT_EQ(line.view(), " X M S HD D 10 [Doom" + Blanks(55));
  EXPECT_EQ(line.size(), 75u);
  EXPECT_EQ(BuildDirLine("", "").view(), Blanks(14) + " [" + Blanks(59));
  // A short code from a file is filled to its 13 columns so the remark stays in its field.
  EXPECT_EQ(BuildDirLine("X M", "r").view(), " X M" + Blanks(10) + " [r" + Blanks(58));
}

// A remark comes back with the filling blanks of its 59-character field but the last; longer ones
// come back as they were.
TEST(DirLine, RemarksOfEveryLengthReadBack) {
  for (std::size_t length : {0u, 1u, 57u, 58u, 59u, 60u, 100u, 238u}) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    DirLine line = BuildDirLine("X           7", text);
    EXPECT_LE(line.size(), 255u);
    EXPECT_EQ(line.view().back(), ' ') << length;
    AttributeCode code;
    ShortText<255> remark;
    SplitDirLine(line, code, remark);
    std::string expected = text + Blanks(length < 58 ? 58 - length : 0);
    EXPECT_EQ(remark.view(), expected) << length;
    EXPECT_EQ(code.view(), "X           7");
  }
  EXPECT_EQ(BuildDirLine("X M S HD D 10", Blanks(58)).size(), 75u);
  EXPECT_EQ(BuildDirLine("X M S HD D 10", Blanks(59)).size(), 76u);
}

TEST(DirLine, OverlongRemarkIsCutWithinTheLine) {
  DirLine line = BuildDirLine("X M S HD D 10", std::string(300, 'r'));
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.view().back(), ' ');
  EXPECT_EQ(line.view().substr(16, 238), std::string(238, 'r'));
}

}  // namespace

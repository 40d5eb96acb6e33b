#include <gtest/gtest.h>

#include <random>

#include "platform/dos/names.h"

TEST(DosNames, HostNamesAppearInCodePage437OrEscaped) {
  struct Case {
    std::string host, dos;
  } cases[] = {
      {"README.TXT", "README.TXT"},
      {"long name with spaces.text", "long name with spaces.text"},
      {"caf\xC3\xA9", "caf\x82"},  // é has a code page 437 form
      {"100%.txt", "100%.txt"},    // a "%" that reads as no escape stays
      {"caf\xE9", "caf%E9"},       // Latin-1, not UTF-8
      {"caf%E9", "caf%25E9"},      // one that would is escaped: not the name above
      {"%e9%A", "%e9%A"},          // lower case is no escape, nor one digit
      {"%%41", "%%2541"},
      {"x\x1B]2;T\x07", "x%1B]2;T%07"},  // control characters are escaped
      {"x%1B]2;T%07", "x%251B]2;T%2507"},
      {"\xE2\x98\xBA\xE2\x8C\x82", "\x01\x7F"},  // ☺ and ⌂ are codes 1 and 127
      {"\xE2\x82\xAC 5%", "%E2%82%AC 5%"},       // € has no form
      {"a\\b", "a%5Cb"},                         // a backslash would split the name
      {"\xC3\xA9\xFF", "\x82%FF"},               // convertible characters stay as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostNameToDos(c.host), c.dos) << c.host;
    EXPECT_EQ(DosNameToHost(c.dos), c.host) << c.host;
  }
}

TEST(DosNames, EveryHostNameSurvivesTheRoundTrip) {
  std::mt19937 random(437);
  for (int round = 0; round < 2000; ++round) {
    std::string host;
    int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      char c;
      do c = static_cast<char>(random() % 256);
      while (c == '\0' || c == '/');
      host += c;
    }
    std::string dos = HostNameToDos(host);
    EXPECT_EQ(dos.find('\\'), std::string::npos);
    EXPECT_EQ(DosNameToHost(dos), host) << dos;
    // A name that differs in its last byte has another DOS form.
    std::string other = host;
    other.back() = static_cast<char>(other.back() == 'a' ? 'b' : 'a');
    EXPECT_NE(HostNameToDos(other), dos) << dos;
  }
}

TEST(DosNames, DosNamesNotInEscapedFormAreTakenLiterally) {
  EXPECT_EQ(DosNameToHost("50%OFF"), "50%OFF");  // %OF is no escape
  EXPECT_EQ(DosNameToHost("a%41"), "a%41");      // "A" would not have been escaped

  EXPECT_EQ(DosNameToHost("\x82t\x82"), "\xC3\xA9t\xC3\xA9");
}

TEST(DosNames, CaseIsIgnoredForLettersAndAccentedPairs) {
  EXPECT_TRUE(SameNameIgnoringCase("ReadMe.Txt", "README.TXT"));
  EXPECT_TRUE(SameNameIgnoringCase("caf\x82", "CAF\x90"));  // é É
  EXPECT_FALSE(SameNameIgnoringCase("readme", "readme."));
  // Compared by plain bytes, "BETA" would come first, since "B" (0x42) is below "a" (0x61).
  EXPECT_LT(CompareNamesIgnoringCase("alpha", "BETA"), 0);
  EXPECT_GT(CompareNamesIgnoringCase("b", "A"), 0);
  EXPECT_LT(CompareNamesIgnoringCase("abc", "ABCD"), 0);
}

// Code page 437 folds a-z and eight accented pairs; every other code, the accented letters that
// have no capital in the code page included, is its own upper case. A wrong pair would let a
// lookup open or replace another file.
TEST(DosNames, CodePage437CasePairsAndNothingElseFold) {
  struct Pair {
    std::uint8_t lower, upper;
  } pairs[] = {
      {0x87, 0x80},  // ç Ç
      {0x81, 0x9A},  // ü Ü
      {0x82, 0x90},  // é É
      {0x84, 0x8E},  // ä Ä
      {0x86, 0x8F},  // å Å
      {0x91, 0x92},  // æ Æ
      {0x94, 0x99},  // ö Ö
      {0xA4, 0xA5},  // ñ Ñ
  };
  std::uint8_t expected[256];
  for (int c = 0; c < 256; ++c) expected[c] = static_cast<std::uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) expected[c] = static_cast<std::uint8_t>(c - 32);
  for (const Pair& p : pairs) expected[p.lower] = p.upper;
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(int(Cp437Upper(static_cast<std::uint8_t>(c))), int(expected[c])) << "code " << c;

  // As names: each pair is one letter, and the letters of different pairs stay apart in either
  // case (ö is not ü, Ö is not Ü), as do the accented letters and their plain ones (é is not e).
  auto name = [](std::uint8_t code) { return std::string(1, static_cast<char>(code)) + ".TXT"; };
  for (const Pair& a : pairs) {
    EXPECT_TRUE(SameNameIgnoringCase(name(a.lower), name(a.upper))) << int(a.lower);
    for (const Pair& b : pairs) {
      if (a.lower == b.lower) continue;
      for (std::uint8_t x : {a.lower, a.upper})
        for (std::uint8_t y : {b.lower, b.upper})
          EXPECT_FALSE(SameNameIgnoringCase(name(x), name(y))) << int(x) << " " << int(y);
    }
  }
  for (auto [accented, plain] : {std::pair{0x82, 'e'}, std::pair{0x90, 'E'}, std::pair{0x94, 'o'},
                                 std::pair{0x83, 'a'}, std::pair{0x85, 'A'}, std::pair{0xA4, 'n'}})
    EXPECT_FALSE(SameNameIgnoringCase(name(static_cast<std::uint8_t>(accented)),
                                      name(static_cast<std::uint8_t>(plain))))
        << accented;
}

TEST(DosNames, WildcardsFollowDos) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"README.TXT", "*.*", true},
      {"README", "*.*", true},
      {".profile", "*.*", true},
      {"readme.txt", "*.TXT", true},
      {"readme.txt", "*.DOC", false},
      {"A.TXT", "?.TXT", true},
      {"AB.TXT", "?.TXT", false},
      {"FOO.TXT", "FOO?.TXT", true},
      {"FOO", "FOO????", true},
      {"FOOBAR", "FOO???", true},
      {"FOOBARX", "FOO???", false},
      {"NOEXT", "*.", true},
      {"HAS.EXT", "*.", false},
      {"archive.tar.gz", "*.gz", true},
      {"archive.tar.gz", "*.tar", false},
      {"VOR_DIF.INF", "vor_dif.inf", true},
      {"x", "", false},
      {"abcabc", "*abc", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

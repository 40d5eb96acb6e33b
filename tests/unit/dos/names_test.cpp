/*
 * Checks how file names translate between the host's bytes and DOS code page 437 in both
 * directions, and how DOS names compare and match wildcards. The functions work on strings alone,
 * so no directory or DOS layer is set up.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/dos/names.h"

TEST(DosNames, HostNamesAppearInCodePage437OrEscaped) {
  struct Case {
    std::string host, dos;
  } cases[] = {
      {"README.TXT", "README.TXT"},
      {"long name with spaces.text", "long name with spaces.text"},
      {"caf\xC3\xA9", "caf\x82"},             // é has a code page 437 form
      {"100%.txt", "100%.txt"},               // a convertible name keeps its "%"
      {"caf\xE9", "caf%E9"},                  // Latin-1, not UTF-8
      {"\xE2\x82\xAC 5%", "%E2%82%AC 5%25"},  // € has no form; "%" is escaped with it
      {"a\\b", "a%5Cb"},                      // a backslash would split the name
      {"\xC3\xA9\xFF", "\x82%FF"},            // convertible characters stay as they are
  };
  for (const auto& c : cases) {
    // Both directions are checked for each row, so a row may hold only a pair that converts back
    // to exactly the same host bytes.
    EXPECT_EQ(HostNameToDos(c.host), c.dos) << c.host;
    EXPECT_EQ(DosNameToHost(c.dos), c.host) << c.host;
  }
}

TEST(DosNames, EveryHostNameSurvivesTheRoundTrip) {
  // The fixed seed yields the same names on every run, so a failure can be repeated.
  std::mt19937 random(437);
  for (int round = 0; round < 2000; ++round) {
    std::string host;
    int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      char c;
      // NUL and "/" cannot occur in a host name. "%" is left out because two host names can share
      // one DOS form: a literal "caf%E9" keeps its "%", and "caf" plus the byte E9 is escaped to
      // the same text.
      do c = static_cast<char>(random() % 256);
      while (c == '\0' || c == '/' || c == '%');  // see the collision rule in dos.h
      host += c;
    }
    std::string dos = HostNameToDos(host);
    EXPECT_EQ(dos.find('\\'), std::string::npos);
    EXPECT_EQ(DosNameToHost(dos), host) << dos;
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

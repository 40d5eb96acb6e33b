/*
 * These tests write a host file, open it through the DOS layer and read it into 255-character
 * texts. A CR ends a line and takes a directly following LF with it, and 0x1A ends the text
 * whatever bytes follow. Characters beyond 255 are dropped up to the next line end, so they never
 * become a line of their own.
 */
#include <gtest/gtest.h>

#include "unit/dos/fixture.h"

namespace {

using Lines = std::vector<std::string>;

class DosText : public DosFixture {
 protected:
  // Every line of a file as ReadLine gives it, until TextEof.
  std::vector<std::string> ReadAll(const std::string& contents) {
    WriteHost("c/text.txt", contents);
    DosFile file;
    EXPECT_EQ(dos().Open("C:\\TEXT.TXT", OpenMode::Read, file), 0);
    std::vector<std::string> lines;
    // The limit of 100 lines turns an end that is never reported into a failed comparison instead
    // of an endless loop.
    while (!dos().TextEof(file) && lines.size() < 100) {
      ShortText<255> line;
      EXPECT_EQ(dos().ReadLine(file, line), 0);
      lines.push_back(line.str());
    }
    EXPECT_LE(file.textBuffer.capacity(), 8192u);  // one block at a time, never the file
    dos().Close(file);
    return lines;
  }
};

}  // namespace

TEST_F(DosText, LineEndsAndEndOfText) {
  MakeDos();
  // In the last case the CR is byte 4096 and its LF byte 4097; the LF must still be swallowed
  // across a block boundary, or the second line would begin with it.
  struct Case {
    std::string contents;
    Lines lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\ntwo\n", {"one\ntwo\n"}},  // a lone LF is an ordinary character
      {"one\r\r\ntwo", {"one", "", "two"}},
      {"one\n\rtwo", {"one\n", "two"}},
      {"one\r\n\x1Atwo\r\n", {"one"}},
      {"one\x1A", {"one"}},
      {"\x1A", {}},
      {"", {}},
      {"last", {"last"}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {std::string(300, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
      {std::string(4095, 'y') + "\r\nz", {std::string(255, 'y'), "z"}},  // CR ends a block
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.contents), c.lines) << c.contents.substr(0, 20);
}

TEST_F(DosText, AVeryLongLineWithoutLineEndIsSkippedBlockByBlock) {
  MakeDos();
  std::string contents(3 << 20, 'q');
  contents += "\rsecond";
  Lines lines = ReadAll(contents);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'q'));
  EXPECT_EQ(lines[1], "second");
}

TEST_F(DosText, ReadingPastTheEndGivesEmptyLines) {
  DosFile file;
  ASSERT_NO_FATAL_FAILURE(MakeDosAndOpen("t.txt", "only\x1Arest", OpenMode::Read, file));
  Dos& d = dos();
  ShortText<255> line;
  ASSERT_EQ(d.ReadLine(file, line), 0);
  EXPECT_EQ(line, "only");
  EXPECT_TRUE(d.TextEof(file));
  // Reading at the end succeeds and must empty the variable, which still holds the previous line.
  ASSERT_EQ(d.ReadLine(file, line), 0);
  EXPECT_EQ(line, "");
  d.Close(file);
  EXPECT_EQ(d.ReadLine(file, line), DosError::InvalidHandle);
  EXPECT_TRUE(d.TextEof(file));
}

// The text file loader on a test drive: the line rules of DOS and of files written on Linux, the
// UTF-8 rule, the limits of 255 characters, 10000 lines and the memory reserve.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/pc_calls.h"
#include "toolkit/system.h"
#include "vorline/loader.h"
#include "vorline/text_reader.h"

namespace {

std::vector<std::string> Lines(const LoadedText& t) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < t.LineCount; ++i) lines.emplace_back(t.LineRefs[i]);
  return lines;
}

struct Loader : ::testing::Test {
  TestMachine m;
  std::unique_ptr<LoadedText> text = std::make_unique<LoadedText>();

  std::vector<std::string> Load(const std::string& contents) {
    m.WriteFile("INFO.TXT", contents);
    EXPECT_EQ(LoadTextFile(m.cx, *text, "C:\\INFO.TXT"), 0);
    return Lines(*text);
  }
};

using L = std::vector<std::string>;

TEST_F(Loader, LineEndsByDosRulesAndForFilesWithoutCarriageReturns) {
  const std::string long300(300, 'x');
  struct Case {
    const char* name;
    std::string contents;
    L lines;
  } cases[] = {
      {"empty", "", {}},
      {"Ctrl+Z first",
       "\x1a"
       "abc\r\n",
       {}},
      {"CRLF", "ab\r\nabc\r\n", {"ab", "abc"}},
      {"CR alone", "ab\rcd\r", {"ab", "cd"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"last line without an end", "ab\r\ncd", {"ab", "cd"}},
      {"CRLF with a stray LF", "a\nb\r\nc\r\n", {"a\nb", "c"}},
      {"Ctrl+Z ends the text",
       "ab\r\ncd\x1a"
       "ef\r\n",
       {"ab", "cd"}},
      {"LF only", "one\ntwo\n\nthree\n", {"one", "two", "", "three"}},
      {"LF only, last line without an end", "one\ntwo", {"one", "two"}},
      {"LF only after Ctrl+Z: the CR behind it does not count", "a\nb\n\x1a\r\nc\r\n", {"a", "b"}},
      {"tabs and NULs stay", std::string("a\tb\0c\r\n", 7), {std::string("a\tb\0c", 5)}},
      {"ANSI escape stays", "\x1b[31mred\r\n", {"\x1b[31mred"}},
      {"300 characters, then a line", long300 + "\r\nnext\r\n", {long300.substr(0, 255), "next"}},
      {"LF only, 300 characters", long300 + "\nnext\n", {long300.substr(0, 255), "next"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.contents), c.lines) << c.name;
    EXPECT_FALSE(text->MemoryFull) << c.name;
  }
}

// A text within one read block (64 KiB) is split from that block, a longer one is read again:
// both give what the same bytes split in memory give, at the sizes around the block's.
TEST_F(Loader, TextsAroundOneReadBlockLoadAsSplitInMemory) {
  constexpr std::size_t Block = 64 * 1024;
  for (std::size_t size : {Block - 1, Block, Block + 1, 2 * Block + 7}) {
    std::string contents;
    for (std::size_t i = 0; contents.size() < size; ++i)
      contents += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
    contents.resize(size);
    L expected;
    ShortText<255> line;
    SplitTextLines(contents, true, line, [&] {
      expected.push_back(line.str());
      return true;
    });
    EXPECT_EQ(Load(contents), expected) << size;
  }
}

// Read in blocks of every size, a text that is cut anywhere (within a CR LF, a UTF-8 sequence,
// right before a Ctrl+Z) gives the lines it gives in one piece.
TEST_F(Loader, EveryBlockSizeGivesTheSameLines) {
  const std::string contents =
      "ab\r\ncd\xc3\xa9\r\n\r\nend\x1a"
      "after\r\n";
  m.WriteFile("INFO.TXT", contents);
  for (std::size_t blockSize = 1; blockSize <= contents.size() + 1; ++blockSize) {
    L lines;
    ShortText<255> line;
    DosFile file;
    TextKind kind;
    auto take = [&] {
      lines.push_back(line.str());
      return true;
    };
    ASSERT_EQ(
        TextReader().ReadLines(m.pc.dos, file, "C:\\INFO.TXT", true, line, kind, take, blockSize),
        0);
    EXPECT_EQ(lines, (L{"ab", "cd\x82", "", "end"})) << "blocks of " << blockSize;
    EXPECT_FALSE(file.IsOpen());
  }
}

TEST_F(Loader, LongestLineIsTheLongestLengthPlusOne) {
  Load("ab\r\nabc\r\n");
  EXPECT_EQ(text->LongestLine, 4);
  Load("");
  EXPECT_EQ(text->LongestLine, 0);
  Load(std::string(300, 'y') + "\n");
  EXPECT_EQ(text->LongestLine, 256);  // 255 characters: one more than 8 bits hold
}

TEST_F(Loader, Utf8FilesAreShownInCodePage437) {
  struct Case {
    const char* name;
    std::string contents;
    L lines;
  } cases[] = {
      // é ü ç ½ ░ are in the code page; the euro sign and the CJK letter are not.
      {"accents",
       "Caf\xc3\xa9 M\xc3\xbcller \xc3\xa7 \xc2\xbd \xe2\x96\x91\r\n",
       {"Caf\x82 M\x81ller \x87 \xab \xb0"}},
      {"missing characters", "\xe2\x82\xac 5 \xe4\xb8\xad\n", {"? 5 ?"}},
      {"byte-order mark dropped", "\xef\xbb\xbfplain\n", {"plain"}},
      {"only a byte-order mark", "\xef\xbb\xbf", {}},
      // The glyphs of line ends and of Ctrl+Z never become those codes.
      {"line-end glyphs", "\xe2\x97\x99\xe2\x99\xaa\xe2\x86\x92\xe2\x86\x90\n", {"???\x1b"}},
      // Box drawing in code page 437 is not UTF-8: the bytes stay.
      {"code page 437 box",
       "\xc9\xcd\xcd\xbb\r\n\xba\xb0\xba\r\n",
       {"\xc9\xcd\xcd\xbb", "\xba\xb0\xba"}},
      {"a broken sequence keeps every byte", "caf\xc3 x\n", {"caf\xc3 x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.contents), c.lines) << c.name;
}

TEST_F(Loader, ConvertedLinesCountCharactersNotBytes) {
  // 300 two-byte letters: 255 of them are kept, and the rest of the line is skipped.
  std::string line;
  for (int i = 0; i < 300; ++i) line += "\xc3\xa9";
  EXPECT_EQ(Load(line + "\nok\n"), (L{std::string(255, '\x82'), "ok"}));
}

std::string NumberedLines(int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += "line " + std::to_string(i) + "\r\n";
  return all;
}

// The text of the screen the program showed while it waited last.
std::string ShownWhileWaiting(const TestMachine& m) {
  std::string all;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column)
      all += static_cast<char>(m.console.FrameAtLastWait().Char(column, row));
  }
  return all;
}

TEST_F(Loader, TenThousandLinesLoadAndOneMoreStopsThereWithOneMessage) {
  StartToolkit(m.cx);
  EXPECT_EQ(Load(NumberedLines(10000)).size(), 10000u);
  EXPECT_FALSE(text->MemoryFull);
  EXPECT_EQ(ShownWhileWaiting(m).find("Memory full."), std::string::npos);  // no message
  m.console.Step(10).Enter();
  L lines = Load(NumberedLines(10001));
  EXPECT_EQ(lines.size(), 10000u);
  EXPECT_EQ(lines.back(), "line 9999");
  EXPECT_TRUE(text->MemoryFull);
  EXPECT_NE(ShownWhileWaiting(m).find("Memory full."), std::string::npos);
  EXPECT_NE(ShownWhileWaiting(m).find("Showing only 10000 lines"), std::string::npos);
  EXPECT_TRUE(m.console.ScriptDone());  // one box, closed by the one Enter
}

// Only the lines that can be shown are read, and what comes after them decides nothing: a carriage
// return or a byte that is not UTF-8 far down a huge file used to change how its first lines
// read, and the whole file was read to find out.
TEST_F(Loader, ReadsNoFurtherThanTheLinesItCanShow) {
  std::string lineFeedLines;
  for (int i = 0; i < 10001; ++i) lineFeedLines += "caf\xc3\xa9 " + std::to_string(i) + "\n";
  m.console.Step(10).Enter();  // the box that says 10000 lines are shown
  const L lines = Load(lineFeedLines + std::string(300000, 'x') + "\r\n\xff\r\n");
  ASSERT_EQ(lines.size(), 10000u);
  EXPECT_EQ(lines.front(), "caf\x82 0");
  EXPECT_EQ(lines.back(), "caf\x82 9999");
  EXPECT_TRUE(text->MemoryFull);

  // Read in blocks of 1 byte, the first look stops where the lines wanted and one more end.
  std::size_t blocks = 0;
  ShortText<255> line;
  DosFile file;
  TextKind kind;
  TextReadLimits limits;
  limits.lines = 2;
  limits.goOn = [&] { return ++blocks < 1000; };
  std::vector<std::string> taken;
  auto take = [&] {
    taken.push_back(line.str());
    return true;
  };
  m.WriteFile("INFO.TXT", "a\nb\nc\nd\r\n" + std::string(2000, 'y'));
  ASSERT_EQ(
      TextReader().ReadLines(m.pc.dos, file, "C:\\INFO.TXT", true, line, kind, take, 1, limits), 0);
  EXPECT_EQ(taken, (L{"a", "b", "c"}));
  EXPECT_TRUE(kind.LineFeedEnds);
  EXPECT_EQ(kind.Bytes, 6u);
  EXPECT_LT(blocks, 20u);  // both looks together
}

// A load that takes longer than a moment ends at Esc, which it takes; other keys stay for the
// viewer, and a quicker load does not look at them.
TEST_F(Loader, EscEndsALoadThatGoesOnBlockAfterBlock) {
  std::string large;  // several read blocks
  for (int i = 0; i < 9000; ++i)
    large += "line " + std::to_string(i) + std::string(30, '.') + "\r\n";
  ASSERT_GT(large.size(), 2 * TextReadBlock);
  m.WriteFile("INFO.TXT", large);
  m.console.Type("x");
  EXPECT_EQ(LoadTextFile(m.cx, *text, "C:\\INFO.TXT", 0), 0);
  EXPECT_EQ(text->LineCount, 9000);
  EXPECT_TRUE(PcCall::KeyWaiting(m.pc));
  EXPECT_EQ(PcCall::ReadKey(m.pc).character, 'x');

  m.console.Esc();
  EXPECT_EQ(LoadTextFile(m.cx, *text, "C:\\INFO.TXT", 0), LoadStopped);
  EXPECT_LT(text->LineCount, 9000);  // (it ended during the first look)
  EXPECT_FALSE(PcCall::KeyWaiting(m.pc));
  ReleaseTextLines(m.cx, *text);

  m.console.Esc();
  EXPECT_EQ(LoadTextFile(m.cx, *text, "C:\\INFO.TXT"), 0);  // no time has passed
  EXPECT_EQ(text->LineCount, 9000);
  EXPECT_TRUE(PcCall::KeyWaiting(m.pc));
}

TEST(LoaderMemory, StopsBeforeTheReserveAndGivesTheMemoryBack) {
  TestMachineOptions options;
  options.memoryBytes = 30000 + 40;
  TestMachine m(options);
  auto text = std::make_unique<LoadedText>();
  StartToolkit(m.cx);
  m.WriteFile("INFO.TXT", "123456789\r\n123456789\r\n12345678901234567890\r\nlast\r\n");
  m.console.Step(10).Enter();  // the box; its saved screen is memory too, freed again
  ASSERT_EQ(LoadTextFile(m.cx, *text, "C:\\INFO.TXT"), 0);
  EXPECT_NE(ShownWhileWaiting(m).find("Showing only 2 lines"), std::string::npos);
  // Each line costs its length plus one: 10 + 10, then 21 would leave no more than the reserve.
  EXPECT_EQ(text->LineCount, 2);
  EXPECT_TRUE(text->MemoryFull);
  EXPECT_EQ(m.pc.memory.LargestFreeBlock(), 30040u - 20);
  ReleaseTextLines(m.cx, *text);
  EXPECT_EQ(m.pc.memory.LargestFreeBlock(), 30040u);
  EXPECT_EQ(text->LineCount, 0);
}

TEST_F(Loader, StoredLinesTakeTheirLengthPlusOne) {
  Load(NumberedLines(1000));
  std::size_t expected = 0;
  for (int i = 0; i < 1000; ++i) expected += std::to_string(i).size() + 6;
  EXPECT_EQ(text->LineStore.Used(), expected);
  EXPECT_LE(text->LineStore.Held(), NumberedLines(1000).size() + 1);
}

TEST_F(Loader, AFileThatCannotBeReadGivesItsErrorAndNoLines) {
  // A directory under the name exists for the search but cannot be read, even by root.
  std::filesystem::create_directory(m.HostPath("SECRET.TXT"));
  EXPECT_EQ(LoadTextFile(m.cx, *text, "C:\\SECRET.TXT"), 5);
  EXPECT_EQ(text->LineCount, 0);
  // Later file operations go on as before.
  EXPECT_EQ(Load("after\r\n"), L{"after"});
}

TEST(TextSplitter, LinesSplitAcrossBlocksReadAsOne) {
  // Every cut of the text into two blocks gives the same lines, line ends and UTF-8 included.
  const std::string text = "ab\r\ncd\xc3\xa9\r\n\r\nend";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    TextKindScanner scanner;
    scanner.Feed(text.substr(0, cut));
    scanner.Feed(text.substr(cut));
    TextLineSplitter splitter(scanner.Result());
    ShortText<255> line;
    L lines;
    auto take = [&] {
      lines.push_back(line.str());
      return true;
    };
    splitter.Feed(std::string_view(text).substr(0, cut), line, take);
    splitter.Feed(std::string_view(text).substr(cut), line, take);
    splitter.Finish(line, take);
    EXPECT_EQ(lines, (L{"ab", "cd\x82", "", "end"})) << "cut at " << cut;
  }
}

}  // namespace

// Reading and writing VOR_DIF.INF through the DOS layer on a test drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/test_machine.h"
#include "vorline/main.h"

namespace {

namespace fs = std::filesystem;

// Used to spell out padding. A line as written is 75 characters: a blank, 13 of code, a blank, an
// opening bracket and 59 for the remark and its padding.
std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The machine is declared before the Vorline object because that object is constructed from the
// machine's context.
struct DirLineFile : ::testing::Test {
  TestMachine m;
  Vorline vx{m.cx};

  // Starts in a directory of C: ("" for the root).
  void StartIn(const std::string& dosDir) {
    // The start directory is read from the current DOS directory, so the change of directory has
    // to come first. A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(m.pc.dos.ChDir("C:\\" + dosDir), 0);
    vx.StartDirectory = ReadStartDirectory(m.cx);
  }
  struct Read {
    DirLine line;
    AttributeCode code;
    ShortText<255> remark;
  };
  // Gives back the raw line along with its parts, because WriteDirLine needs it to tell whether
  // anything changed.
  Read ReadBack() {
    Read r;
    ReadDirLine(vx, r.line, r.code, r.remark);
    return r;
  }
  // Lists the names as the host spells them, so differences in case stay visible. They are sorted
  // because directory iteration has no fixed order.
  std::vector<std::string> Names(const std::string& relative = "") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m.HostPath(relative)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DirLineFile, RootDirectoryUsesTheFileAtTheRoot) {
  StartIn("");
  EXPECT_EQ(vx.StartDirectory.view(), "C:");
  m.WriteFile("VOR_DIF.INF", " X M S HD D 10 [Root" + Blanks(55));
  Read r = ReadBack();
  EXPECT_EQ(r.code.view(), "X M S HD D 10");
  // Of the 59 characters after the bracket the last is not part of the remark, which leaves 58:
  // four letters and 54 blanks.
  EXPECT_EQ(r.remark.view(), "Root" + Blanks(54));
  WriteDirLine(vx, r.code, "Changed", r.line);
  EXPECT_EQ(m.ReadFile("VOR_DIF.INF"), " X M S HD D 10 [Changed" + Blanks(52));
}

TEST_F(DirLineFile, MissingFileIsCreatedOnlyForANewRemark) {
  m.WriteFile("GAMES/DOOM/DOOM.EXE", "");
  StartIn("GAMES\\DOOM");
  EXPECT_EQ(vx.StartDirectory.view(), "C:\\GAMES\\DOOM");
  Read r = ReadBack();
  EXPECT_EQ(r.remark.view(), NoFileRemark);
  EXPECT_EQ(r.code.view(), Blanks(13));
  EXPECT_TRUE(r.line.empty());

  // Either of the two placeholder remarks means that nothing was entered, so no file may appear,
  // even when the code has been filled in.
  WriteDirLine(vx, "X M S HD D 10", r.remark, r.line);  // cancelled, or options set only
  WriteDirLine(vx, r.code, AltNoFileRemark, r.line);
  EXPECT_EQ(Names("GAMES/DOOM"), std::vector<std::string>{"DOOM.EXE"});

  WriteDirLine(vx, "X   S CD W  7", "Shoot them all", r.line);
  std::string written = m.ReadFile("GAMES/DOOM/VOR_DIF.INF");
  // 16 characters up to and including the bracket, 14 of remark and 45 blanks make the full 75.
  EXPECT_EQ(written, " X   S CD W  7 [Shoot them all" + Blanks(45));
  EXPECT_EQ(written.size(), 75u);
  EXPECT_EQ(Names("GAMES/DOOM"), (std::vector<std::string>{"DOOM.EXE", "VOR_DIF.INF"}));
}

TEST_F(DirLineFile, UnchangedLineIsNotWrittenAgain) {
  StartIn("");
  std::string line = " X M S HD D 10 [" + std::string(58, 'r') + " ";
  m.WriteFile("VOR_DIF.INF", line);
  // Sets the file's time 400 days back, so that even a rewrite with identical contents would show
  // as a newer time.
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(m.HostPath("VOR_DIF.INF"), old);

  Read r = ReadBack();
  EXPECT_EQ(r.remark.view(), std::string(58, 'r'));
  WriteDirLine(vx, r.code, r.remark, r.line);
  EXPECT_EQ(fs::last_write_time(m.HostPath("VOR_DIF.INF")), old);
  EXPECT_EQ(m.ReadFile("VOR_DIF.INF"), line);
}

TEST_F(DirLineFile, LineInAnotherFormIsRewrittenEvenUnchanged) {
  StartIn("");
  // This line is shorter than 75 characters, so the line rebuilt from its parts differs from the
  // one read and is written. The file then holds that one line only; the second line is gone. The
  // closing bracket is the line's last character and so is not read into the remark.
  m.WriteFile("VOR_DIF.INF", " X M S HD D 10 [Tetris]\r\nsecond line\r\n");
  Read r = ReadBack();
  EXPECT_EQ(r.remark.view(), "Tetris");
  WriteDirLine(vx, r.code, r.remark, r.line);  // as after Cancel
  EXPECT_EQ(m.ReadFile("VOR_DIF.INF"), " X M S HD D 10 [Tetris" + Blanks(53));
}

TEST_F(DirLineFile, ReadOnlyFileStaysAsItWas) {
  StartIn("");
  m.WriteFile("VOR_DIF.INF", " X [old]");
  ASSERT_EQ(m.pc.dos.SetFAttr("C:\\VOR_DIF.INF", DosAttr::ReadOnly), 0);
  Read r = ReadBack();
  WriteDirLine(vx, "X M S HD D 10", "new remark", r.line);  // no message, no crash
  EXPECT_EQ(m.ReadFile("VOR_DIF.INF"), " X [old]");
  // The listing also shows that the refused write left no extra file behind.
  EXPECT_EQ(Names(), std::vector<std::string>{"VOR_DIF.INF"});
}

TEST_F(DirLineFile, FileUnderAnotherCaseIsReplacedInPlace) {
  StartIn("");
  m.WriteFile("vor_dif.inf", " X [old]");
  Read r = ReadBack();
  // The code is taken by position, up to 13 characters after the first blank, not by looking for a
  // bracket. In a line this short it is all the rest.
  EXPECT_EQ(r.code.view(), "X [old]");
  WriteDirLine(vx, "X M S HD D 10", "new", r.line);
  EXPECT_EQ(Names(), std::vector<std::string>{"vor_dif.inf"});
  EXPECT_EQ(m.ReadFile("vor_dif.inf"), " X M S HD D 10 [new" + Blanks(56));
}

TEST_F(DirLineFile, WithBothCasesOnTheHostTheLineGoesBackWhereItCameFrom) {
  StartIn("");
  m.WriteFile("VOR_DIF.INF", " X [upper]");
  m.WriteFile("vor_dif.inf", " X [lower]");
  Read r = ReadBack();
  WriteDirLine(vx, r.code, "edited", r.line);
  // The code read is 9 characters, so it is padded with 4 blanks to 13. The separating blank
  // follows, which makes five before the new bracket.
  EXPECT_EQ(m.ReadFile("VOR_DIF.INF"), " X [upper]     [edited" + Blanks(53));
  EXPECT_EQ(m.ReadFile("vor_dif.inf"), " X [lower]");
}

TEST_F(DirLineFile, RemarkTakenFromAParentIsWrittenInTheStartDirectory) {
  m.WriteFile("VOR_DIF.INF", " X [parent]");
  // Writing this file creates the SUB directory, which has no VOR_DIF.INF of its own.
  m.WriteFile("SUB/FILE", "");
  StartIn("SUB");
  Read r = ReadBack();
  // The target follows the start directory, so the parent's file must keep its contents.
  WriteDirLine(vx, "X            ", "picked in the parent", r.line);
  EXPECT_EQ(m.ReadFile("VOR_DIF.INF"), " X [parent]");
  EXPECT_EQ(m.ReadFile("SUB/VOR_DIF.INF"), " X             [picked in the parent" + Blanks(39));
}

// The contents are std::string, not char pointers, so that cases can hold NUL bytes; those cases
// give their length explicitly.
struct BadFile {
  const char* name;
  std::string contents;
  std::string line;  // the first line as it must be read
};

TEST_F(DirLineFile, OddContentsReadAtMost255CharactersOfTheFirstLine) {
  StartIn("");
  // Ctrl+Z ends the file wherever it stands. Before it, a carriage return ends the first line, and
  // a line feed does so only if no carriage return is found. What remains is cut at 255: in the
  // case with the distant carriage return, 9 characters up to the line feed and 246 of the filler.
  const BadFile cases[] = {
      {"empty", "", ""},
      {"nul bytes", std::string(" X\0\0\0 [a\0b\r\nmore", 15), std::string(" X\0\0\0 [a\0b", 10)},
      // Without any carriage return, a file written on Linux: the line ends at its line feed.
      {"lf only", " X [unix]\nsecond\n", " X [unix]"},
      {"lf, then a carriage return", " X [dos]\nsame line\r\nnext", " X [dos]\nsame line"},
      {"lf, a carriage return after Ctrl+Z", " X [unix]\nsecond\x1A\r\n", " X [unix]"},
      {"lf, a carriage return far on", " X [dos]\n" + std::string(200'000, 'x') + "\r\n",
       " X [dos]\n" + std::string(246, 'x')},
      {"lf only, a first line longer than 255", std::string(300, 'q') + "\nsecond\n",
       std::string(255, 'q')},
      {"ctrl-z first", "\x1A X [hidden]", ""},
      {"ctrl-z in line",
       " X [ab\x1A"
       "cd]",
       " X [ab"},
      {"no line end, long", std::string(3'000'000, 'q'), std::string(255, 'q')},
      {"binary", std::string("\xFF\xFE\x01\x80\x1B[2J\x07", 9),
       std::string("\xFF\xFE\x01\x80\x1B[2J\x07", 9)},
  };
  for (const auto& c : cases) {
    m.WriteFile("VOR_DIF.INF", c.contents);
    Read r = ReadBack();
    EXPECT_EQ(r.line.view(), c.line) << c.name;
  }
}

// A line written by VORLINE into a file that was then edited on Linux is taken apart as ever,
// and not written again when nothing changed.
TEST_F(DirLineFile, ALinuxFileKeepsItsLineApartFromTheLinesAfterIt) {
  StartIn("");
  const std::string line = " X M S HD D 10 [Unix remark" + Blanks(48);
  m.WriteFile("VOR_DIF.INF", line + "\nadded on Linux\n");
  Read r = ReadBack();
  EXPECT_EQ(r.line.view(), line);
  EXPECT_EQ(r.code.view(), "X M S HD D 10");
  EXPECT_EQ(r.remark.view(), "Unix remark" + Blanks(47));
  // The remark is passed without its trailing blanks. Padding makes the rebuilt line equal to the
  // 75 characters read, so nothing is written and the line added after it survives.
  WriteDirLine(vx, r.code, "Unix remark", r.line);
  EXPECT_EQ(m.ReadFile("VOR_DIF.INF"), line + "\nadded on Linux\n");
}

TEST_F(DirLineFile, EntriesThatAreNoReadableFileCountAsMissing) {
  StartIn("");
  fs::create_directory(m.HostPath("VOR_DIF.INF"));
  Read r = ReadBack();
  EXPECT_EQ(r.remark.view(), NoFileRemark);
  WriteDirLine(vx, r.code, "typed", r.line);  // cannot replace a directory: nothing happens
  EXPECT_TRUE(fs::is_directory(m.HostPath("VOR_DIF.INF")));
  EXPECT_EQ(Names(), std::vector<std::string>{"VOR_DIF.INF"});

  // The directory has to go first to free the name for a link whose target does not exist.
  fs::remove(m.HostPath("VOR_DIF.INF"));
  fs::create_symlink(m.HostPath("nowhere"), m.HostPath("VOR_DIF.INF"));
  r = ReadBack();
  EXPECT_EQ(r.remark.view(), NoFileRemark);
}

TEST_F(DirLineFile, StartDirectoryMustNameItsFileWithin79Characters) {
  std::string deep =
      std::string(40, 'A') + "\\" + std::string(20, 'B');  // C:\ + 61 = 64 characters
  m.WriteFile(std::string(40, 'A') + "/" + std::string(20, 'B') + "/x", "");
  // 64 characters and the 12 of "\VOR_DIF.INF" make 76, within the limit.
  ASSERT_EQ(m.pc.dos.ChDir("C:\\" + deep), 0);
  EXPECT_EQ(ReadStartDirectory(m.cx).view(), "C:\\" + deep);

  std::string deeper = deep + "\\" + std::string(3, 'C');  // 68 + "\VOR_DIF.INF" = 80
  // The file x serves only to create the directories on the way to it.
  m.WriteFile(std::string(40, 'A') + "/" + std::string(20, 'B') + "/CCC/x", "");
  ASSERT_EQ(m.pc.dos.ChDir("C:\\" + deeper), 0);
  try {
    ReadStartDirectory(m.cx);
    // Reached only if the call returns normally; the 80-character name must end in a
    // ProgramFailure.
    ADD_FAILURE() << "no failure";
  } catch (const ProgramFailure& failure) {
    // The way on: a drive mapped nearer to the directory.
    EXPECT_NE(failure.message.find("too deep"), std::string::npos) << failure.message;
    EXPECT_NE(failure.message.find("map a drive nearer to it with VOR_DRIVES"), std::string::npos)
        << failure.message;
  }
}

}  // namespace

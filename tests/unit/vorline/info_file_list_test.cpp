// VOR_SCAN.DAT beside the program and the search for an info file in one directory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/system.h"
#include "vorline/infofile.h"

namespace {

using Names = std::vector<std::string>;

// Load() results are compared with this as a whole, so order and count matter as well as spelling.
// README.TXT being last also matters to the search tests: it is the name left in FoundName when a
// search through the default list fails.
const Names DefaultNames = {"VOR_DIF.INF", "FILE_ID.DIZ", "VENDINFO.DIZ", "SDN.ID",
                            "DESC.SDI",    "HSB.TXT",     "FILES.BBS",    "READ.ME",
                            "README.1ST",  "README.DOC",  "README.TXT"};

struct InfoFiles : ::testing::Test {
  explicit InfoFiles(TestMachineOptions options = {}) : m(options) {}
  TestMachine m;
  Vorline vx{m.cx};

  void SetUp() override {
    m.WriteFile("VOR/VORLINE", "");
    vx.ProgramDirectory = "C:\\VOR\\";
  }
  // A fresh list for each call keeps names of an earlier load out of the result, and only the
  // first Count entries are copied, so whatever lies behind them is not compared.
  Names Load() {
    InfoFileList list;
    LoadInfoFileList(vx, list);
    return Names(list.Names.begin(), list.Names.begin() + list.Count);
  }
};

TEST_F(InfoFiles, DefaultScanFileIsWrittenOnceByteForByte) {
  const std::string rule = "; " + std::string(57, '-');
  const std::string expected =
      "; Note\r\n"
      ";      Lines whith a ; are remarklines and not seen by VOR.\r\n"
      ";      You can use the ; to disable a line.\r\n" +
      rule +
      "\r\n"
      "; Info file list, Search for files (Topdown)\r\n"
      ";\r\n"
      "; You may add (max 30 file names) to this list,\r\n"
      "; add the most important filnames first.\r\n"
      ";\r\n"
      "; Note VOR_DIF.INF should be the first filename\r\n"
      ";      for a correct procedure at the get_info button.\r\n" +
      rule +
      "\r\n"
      "VOR_DIF.INF\r\nFILE_ID.DIZ\r\nVENDINFO.DIZ\r\nSDN.ID\r\nDESC.SDI\r\nHSB.TXT\r\n"
      "FILES.BBS\r\nREAD.ME\r\nREADME.1ST\r\nREADME.DOC\r\nREADME.TXT\r\n";
  // This load has to come before the file is read back: it finds no scan file, writes the default
  // one and still returns its names.
  EXPECT_EQ(Load(), DefaultNames);
  EXPECT_EQ(m.ReadFile("VOR/VOR_SCAN.DAT"), expected);

  // An existing file, even one the user shortened, is never written again.
  m.WriteFile("VOR/VOR_SCAN.DAT", "VOR_DIF.INF\r\nINFO.TXT\r\n");
  EXPECT_EQ(Load(), (Names{"VOR_DIF.INF", "INFO.TXT"}));
  EXPECT_EQ(m.ReadFile("VOR/VOR_SCAN.DAT"), "VOR_DIF.INF\r\nINFO.TXT\r\n");
}

TEST_F(InfoFiles, ScanFileLinesByTheirRules) {
  const std::string long300(300, 'n');
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "NAME" + std::to_string(i) + ".TXT\r\n";
  // Of NAME0.TXT to NAME99.TXT, the list is expected to end with NAME28.TXT.
  Names first29;
  for (int i = 0; i < 29; ++i) first29.push_back("NAME" + std::to_string(i) + ".TXT");
  // In the 300-character case the expected list goes from the first 12 characters straight to X,
  // so the other 288 must not turn up as further names. The contents with a NUL are given with
  // their length, since a plain literal would end at the NUL.
  struct Case {
    const char* name;
    std::string contents;
    Names names;
  } cases[] = {
      {"comments only", "; one\r\n;two\r\n", {}},
      {"empty lines are names, nothing trimmed", "A\r\n\r\n  B.TXT \r\n", {"A", "", "  B.TXT "}},
      {"names cut to 12", "ABCDEFGHIJKLMNOP\r\n", {"ABCDEFGHIJKL"}},
      {"300-character line", long300 + "\r\nX\r\n", {long300.substr(0, 12), "X"}},
      {"100 names: the first 29", hundred, first29},
      {"written on Linux", "VOR_DIF.INF\nREADME.TXT\n", {"VOR_DIF.INF", "README.TXT"}},
      {"NULs stay", std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
      {"Ctrl+Z ends the list",
       "A\r\n\x1a"
       "B\r\n",
       {"A"}},
      {"a comment needs ; first", " ;x\r\n", {" ;x"}},
  };
  for (const Case& c : cases) {
    // Each case replaces the scan file of the one before. A load leaves an existing file alone, so
    // it sees exactly these contents.
    m.WriteFile("VOR/VOR_SCAN.DAT", c.contents);
    EXPECT_EQ(Load(), c.names) << c.name;
  }
}

// An empty program directory still yields a usable list, unlike a directory that is too long or
// cannot be written, where the list is empty. The two reads look in the root and in the former
// directory for a stray file.
TEST_F(InfoFiles, AProgramOutsideEveryDriveUsesTheDefaultNamesAndWritesNothing) {
  vx.ProgramDirectory = "";
  EXPECT_EQ(Load(), DefaultNames);
  EXPECT_EQ(m.ReadFile("VOR_SCAN.DAT"), "");
  EXPECT_EQ(m.ReadFile("VOR/VOR_SCAN.DAT"), "");
}

TEST_F(InfoFiles, AScanFileNameBeyond79CharactersIsNeitherWrittenNorRead) {
  // 68 characters of directory and 12 of name: one too many. The cut name would be another file.
  std::string dir = "C:\\" + std::string(64, 'D') + "\\";
  ASSERT_EQ(dir.size(), 68u);
  m.WriteFile(std::string(64, 'D') + "/VORLINE", "");
  vx.ProgramDirectory = dir;
  EXPECT_EQ(Load(), Names{});
  EXPECT_EQ(m.ReadFile(std::string(64, 'D') + "/VOR_SCAN.DAT"), "");
  // VOR_SCAN.DA is what the 80-character name would become if it were cut to 79, so this read
  // catches a file written under the cut name.
  EXPECT_EQ(m.ReadFile(std::string(64, 'D') + "/VOR_SCAN.DA"), "");
}

struct InfoFilesOnCdrom : InfoFiles {
  // Static, because it is called to build the argument of the base constructor, before any member
  // of the fixture exists.
  static TestMachineOptions Options() {
    TestMachineOptions options;
    options.extraDrives.push_back({'D', DriveKind::Cdrom});
    return options;
  }
  InfoFilesOnCdrom() : InfoFiles(Options()) {}
};

TEST_F(InfoFilesOnCdrom, AProgramDirectoryThatCannotBeWrittenGivesAnEmptyList) {
  // The test's own write reaches the CD-ROM drive, so the directory exists there although the
  // program cannot create its scan file in it.
  m.WriteFile("VOR/VORLINE", "", 'D');
  vx.ProgramDirectory = "D:\\VOR\\";
  EXPECT_EQ(Load(), Names{});
  EXPECT_EQ(m.ReadFile("VOR/VOR_SCAN.DAT", 'D'), "");
}

struct InfoSearch : InfoFiles {
  InfoFileList list;
  // The scan file must be written before the load, or the load would put the default file there
  // and fill the list from that.
  void UseList(const std::string& scanFile) {
    m.WriteFile("VOR/VOR_SCAN.DAT", scanFile);
    LoadInfoFileList(vx, list);
  }
};

// FILE_ID.DIZ is tried before the list, and the list is then tried from its second entry. With
// "A", "" the search therefore tries FILE_ID.DIZ and the empty name, and finds nothing even though
// the directory holds X.
TEST_F(InfoSearch, WhichNameASearchInOneDirectoryFinds) {
  struct Case {
    const char* name;
    Names files;
    std::string scanFile;  // empty: the default list
    bool found;
    std::string foundName;
  } cases[] = {
      {"preferred name first, any case", {"README.TXT", "File_Id.Diz"}, "", true, "file_id.diz"},
      {"the first name of the list is never tried",
       {"VOR_DIF.INF", "README.TXT"},
       "",
       true,
       "README.TXT"},
      {"list order decides", {"README.TXT", "READ.ME"}, "", true, "READ.ME"},
      {"nothing: the last name tried", {"VOR_DIF.INF"}, "", false, "README.TXT"},
      {"comments only: the preferred name alone", {"README.TXT"}, ";x\r\n", false, ""},
      {"an empty name is no file", {"X"}, "A\r\n\r\n", false, ""},
  };
  for (const Case& c : cases) {
    // A directory for each case, CASE0, CASE1 and so on, keeps the files of earlier cases out of
    // the search.
    std::string dir = std::string("CASE") + std::to_string(&c - cases);
    for (const std::string& f : c.files) m.WriteFile(dir + "/" + f, "x\r\n");
    // The default text is written out explicitly because the previous case's scan file is still
    // there and a load would not replace it.
    m.WriteFile("VOR/VOR_SCAN.DAT",
                c.scanFile.empty() ? std::string(DefaultScanFileText()) : c.scanFile);
    LoadInfoFileList(vx, list);
    EXPECT_EQ(SearchInfoFile(vx, list, "C:\\" + dir), c.found) << c.name;
    EXPECT_EQ(vx.FoundName.view(), c.foundName) << c.name;
  }
}

// A name of the list may be a pattern: it finds the first file that matches. A directory that
// carries an info file's name is no info file, whatever its name.
TEST_F(InfoSearch, APatternFindsAFileAndADirectoryIsPassedOver) {
  // foundName is the list entry that matched, not the file on the disk: GAME.NFO is found as
  // *.NFO. A failed search leaves the last entry tried.
  struct Case {
    const char* name;
    Names files, directories;
    std::string scanFile;
    bool found;
    std::string foundName;
  } cases[] = {
      {"a pattern of the list", {"GAME.NFO"}, {}, "VOR_DIF.INF\r\n*.NFO\r\n", true, "*.NFO"},
      {"a pattern that only a directory matches",
       {},
       {"DOCS.NFO"},
       "VOR_DIF.INF\r\n*.NFO\r\n",
       false,
       "*.NFO"},
      {"a directory of the preferred name",
       {"README.TXT"},
       {"FILE_ID.DIZ"},
       "",
       true,
       "README.TXT"},
      {"only directories", {}, {"FILE_ID.DIZ", "README.TXT"}, "", false, "README.TXT"},
  };
  for (const Case& c : cases) {
    std::string dir = std::string("DIRS") + std::to_string(&c - cases);
    for (const std::string& f : c.files) m.WriteFile(dir + "/" + f, "x\r\n");
    // Writing a file called inside creates the directory above it, so the info file's name exists
    // only as a directory.
    for (const std::string& d : c.directories) m.WriteFile(dir + "/" + d + "/inside", "x\r\n");
    m.WriteFile("VOR/VOR_SCAN.DAT",
                c.scanFile.empty() ? std::string(DefaultScanFileText()) : c.scanFile);
    LoadInfoFileList(vx, list);
    EXPECT_EQ(SearchInfoFile(vx, list, "C:\\" + dir), c.found) << c.name;
    EXPECT_EQ(vx.FoundName.view(), c.foundName) << c.name;
  }
}

TEST_F(InfoSearch, ANameThatWouldPass79CharactersIsNotFound) {
  // The directory and "\FILE_ID.DIZ" make 80 characters; cut, they would name another file.
  std::string deep = std::string(30, 'A') + "/" + std::string(34, 'B');
  std::string dir = "C:\\" + std::string(30, 'A') + "\\" + std::string(34, 'B');
  ASSERT_EQ(dir.size() + 12, 80u);
  m.WriteFile(deep + "/FILE_ID.DIZ", "x");
  m.WriteFile(deep + "/FILE_ID.DI", "x");
  // A scan file with only a comment gives an empty list, so FILE_ID.DIZ is the only name tried.
  // FILE_ID.DI, planted above, is what a path cut to 79 characters would find.
  UseList(";\r\n");
  EXPECT_FALSE(SearchInfoFile(vx, list, dir));
}

}  // namespace

namespace {

// The climb to the directory above, asked for with a question that the user may decline.
struct InfoClimb : InfoFiles {
  void SetUp() override {
    InfoFiles::SetUp();
    StartToolkit(m.cx);
    m.cx.colours.CurrentColourScheme = 4;
    m.cx.buttons.HelpLineAllowed = false;
    m.WriteFile("A/README.TXT", "From above\r\n");
    m.WriteFile("A/B/x", "");
    vx.StartDirectory = vx.SearchDirectory = "C:\\A\\B";
    // Each frame adds 2000 characters, row after row without separators, so a search in the text
    // finds a phrase only if it stands unbroken on the screen.
    m.console.ObservePresents([this](const VideoMemory& frame) {
      for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
          shown += static_cast<char>(frame.Char(column, row));
    });
  }
  // The text of every screen shown since the last call.
  std::string Shown() { return std::exchange(shown, std::string()); }
  std::string shown;
};

// Declined, the search stays where it started; the next Get Dir_Info asks again from there.
TEST_F(InfoClimb, ADeclinedClimbAsksAgainFromTheStartDirectory) {
  struct Case {
    const char* name;
    std::function<void(SimConsole&)> decline;
  } cases[] = {
      {"Cancel", [](SimConsole& c) { c.Tab().Enter(); }},
      {"Esc", [](SimConsole& c) { c.Esc(); }},
      // Once the box waits for events (a key first), a click outside it.
      {"a click outside the question",
       [](SimConsole& c) { c.Type("q").Step(50).Press(5, 3).Step(20).Release(5, 3).Step(20); }},
  };
  for (const Case& c : cases) {
    // The previous case ended with a climb to C:\A, so the search is put back to C:\A\B.
    vx.SearchDirectory = vx.StartDirectory;
    const std::size_t tones = m.console.Tones().size();
    // Throws away the frames collected so far, so that the check for the question sees only this
    // case's screens.
    Shown();
    // The keys or clicks are queued before the call, because FindInfoFile does not return until
    // the question is answered.
    c.decline(m.console);
    EXPECT_EQ(FindInfoFile(vx).view(), "C:\\A\\B") << c.name;
    EXPECT_EQ(vx.SearchDirectory.view(), "C:\\A\\B") << c.name;
    EXPECT_NE(Shown().find("search one dirlevel higher?."), std::string::npos) << c.name;
    // Asked again, naming the start directory, with the beep before it; OK climbs.
    m.console.Step(50).Enter();
    EXPECT_EQ(FindInfoFile(vx).view(), "C:\\A") << c.name;
    // The earlier Shown() emptied the text, so this holds only the screens of the second question.
    const std::string second = Shown();
    EXPECT_NE(second.find("C:\\A\\B"), std::string::npos) << c.name;
    EXPECT_NE(second.find("No Dir_Info file found!"), std::string::npos) << c.name;
    // One tone for each of the two questions, the declined one and the accepted one.
    EXPECT_EQ(m.console.Tones().size(), tones + 2) << c.name;
    EXPECT_EQ(vx.FoundName.view(), "README.TXT") << c.name;
  }
}

}  // namespace

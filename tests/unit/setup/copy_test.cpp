// The installer's copy of a whole directory and its driver checks on the test machine: C: the
// fixed target, D: a CD-ROM and E: a fixed source.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "setup/cdcheck.h"
#include "setup/copy.h"
#include "setup/main.h"
#include "support/stepping_clock.h"
#include "support/test_machine.h"
#include "toolkit/msgbox.h"
#include "toolkit/system.h"

namespace {

TestMachineOptions SetupMachine(CdromVersion version = {}) {
  TestMachineOptions options;
  options.extraDrives = {{'D', DriveKind::Cdrom}, {'E', DriveKind::Fixed}};
  options.toolkit = SetupToolkitSettings();
  options.cdromVersion = version;
  return options;
}

struct SetupCopy : ::testing::Test {
  TestMachine m{SetupMachine()};
  ::Setup sx{m.cx};

  void SetUp() override {
    StartToolkit(m.cx, StartOrder::MouseLast);
    ShowSetupScreen(sx);
  }
  std::string CurrentDirectory() {
    std::string dir;
    m.pc.dos.GetDir(0, dir);
    return dir;
  }
  // The text inside the background window on a row, without the blanks around it.
  std::string Shown(int row) {
    std::string text = m.Text(7, row, 68);
    std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
  }
};

// Normal, read-only, archive and system files are copied; hidden files and directories are not;
// vor_.cfg is copied and then removed; the root of the installation drive is current afterwards.
TEST_F(SetupCopy, CopiesTheFilesOfTheSourceDirectory) {
  for (const char* name : {"A.TXT", "RO.TXT", "SYS.BIN", "HID.DAT", ".DOTFILE", "vor_.cfg"})
    m.WriteFile(std::string("VOR/") + name, name, 'E');
  m.WriteFile("VOR/SUB/INNER.TXT", "inner", 'E');
  ASSERT_EQ(m.pc.dos.SetFAttr("E:\\VOR\\RO.TXT", DosAttr::ReadOnly | DosAttr::Archive), 0);
  ASSERT_EQ(m.pc.dos.SetFAttr("E:\\VOR\\SYS.BIN", DosAttr::System), 0);
  ASSERT_EQ(m.pc.dos.SetFAttr("E:\\VOR\\HID.DAT", DosAttr::Hidden | DosAttr::Archive), 0);
  ASSERT_EQ(m.pc.dos.MkDir("C:\\INST"), 0);
  sx.SourceDirectory = "E:\\VOR";
  sx.InstallDirectory = "C:\\INST";
  m.pc.dos.ChDir("E:\\VOR");

  CopyAllFiles(sx);

  EXPECT_TRUE(sx.FilesCopied);
  EXPECT_EQ(m.ReadFile("INST/A.TXT"), "A.TXT");
  EXPECT_EQ(m.ReadFile("INST/RO.TXT"), "RO.TXT");
  EXPECT_EQ(m.ReadFile("INST/SYS.BIN"), "SYS.BIN");
  EXPECT_FALSE(FileExists(m.cx, "C:\\INST\\HID.DAT"));
  EXPECT_FALSE(FileExists(m.cx, "C:\\INST\\.DOTFILE"));
  EXPECT_FALSE(FileExists(m.cx, "C:\\INST\\SUB"));
  EXPECT_FALSE(FileExists(m.cx, "C:\\INST\\vor_.cfg"));
  std::uint8_t attr = 0;
  ASSERT_EQ(m.pc.dos.GetFAttr("C:\\INST\\RO.TXT", attr), 0);
  EXPECT_EQ(attr, DosAttr::ReadOnly | DosAttr::Archive);
  ASSERT_EQ(m.pc.dos.GetFAttr("E:\\VOR\\RO.TXT", attr), 0);
  EXPECT_EQ(attr, DosAttr::ReadOnly | DosAttr::Archive);
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  // The progress window is gone: the background window's help text shows again.
  EXPECT_EQ(Shown(18), "Use Tab to change buttons");
}

// Awkward sources: links inside and outside the drive and dangling, a name that is not UTF-8, an
// empty file. What can be read arrives under its own name; nothing else is written anywhere.
TEST_F(SetupCopy, AwkwardSourcesCopyWhatCanBeRead) {
  m.WriteFile("VOR/PLAIN.TXT", "plain", 'E');
  m.WriteFile("VOR/EMPTY.DAT", "", 'E');
  m.WriteFile(std::string("VOR/caf\xE9.txt"), "latin-1 name", 'E');
  m.WriteFile("OUTSIDE.TXT", "outside the source", 'E');
  std::filesystem::create_symlink(m.HostPath("VOR/PLAIN.TXT", 'E'),
                                  m.HostPath("VOR/INSIDE.LNK", 'E'));
  std::filesystem::create_symlink("/etc/hostname", m.HostPath("VOR/ESCAPE.LNK", 'E'));
  std::filesystem::create_symlink(m.HostPath("VOR/GONE", 'E'), m.HostPath("VOR/DANGLING.LNK", 'E'));
  ASSERT_EQ(mkfifo(m.HostPath("VOR/PIPE", 'E').c_str(), 0644), 0);
  ASSERT_EQ(m.pc.dos.MkDir("C:\\INST"), 0);
  sx.SourceDirectory = "E:\\VOR";
  sx.InstallDirectory = "C:\\INST";

  CopyAllFiles(sx);

  EXPECT_EQ(m.ReadFile("INST/PLAIN.TXT"), "plain");
  EXPECT_EQ(m.ReadFile("INST/INSIDE.LNK"), "plain");
  EXPECT_EQ(m.ReadFile(std::string("INST/caf\xE9.txt")), "latin-1 name");
  EXPECT_TRUE(std::filesystem::is_regular_file(m.HostPath("INST/EMPTY.DAT")));
  EXPECT_FALSE(std::filesystem::exists(m.HostPath("INST/ESCAPE.LNK")));
  EXPECT_FALSE(std::filesystem::exists(m.HostPath("INST/DANGLING.LNK")));
  // What was passed over is counted and named, with a reason, for the summary.
  EXPECT_EQ(sx.FailedFiles, 0);
  EXPECT_EQ(sx.SkippedEntries, 3);
  std::vector<std::string> skipped;
  for (const NotCopiedEntry& entry : sx.NotCopied)
    skipped.push_back(entry.Name.str() + " " + entry.Reason);
  EXPECT_EQ(skipped, (std::vector<std::string>{"DANGLING.LNK not a file", "ESCAPE.LNK not a file",
                                               "PIPE not a file"}));
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m.DriveRoot('C'))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);  // INST alone
}

// A root source loses its backslash before the names are joined to it.
TEST_F(SetupCopy, CopiesFromTheRootOfACdrom) {
  m.WriteFile("VOR.EXE", "browser", 'D');
  ASSERT_EQ(m.pc.dos.MkDir("C:\\VOR"), 0);
  sx.SourceDirectory = "D:\\";
  sx.InstallDirectory = "C:\\VOR";
  CopyAllFiles(sx);
  EXPECT_EQ(m.ReadFile("VOR/VOR.EXE"), "browser");
  std::uint8_t attr = 0;
  ASSERT_EQ(m.pc.dos.GetFAttr("C:\\VOR\\VOR.EXE", attr), 0);
  EXPECT_EQ(attr, DosAttr::Archive);
}

// Paths beyond 79 characters (a long installation directory, long host names) are treated as
// the short ones: an existing target brings the question, and vor_.cfg is removed.
TEST_F(SetupCopy, LongTargetPathsAskBeforeReplacing) {
  std::string directory = "The installation directory of the browser, with a name as long as this";
  std::string name = "Release notes.txt";
  m.WriteFile("VOR/" + name, "new", 'E');
  m.WriteFile("VOR/vor_.cfg", "config", 'E');
  m.WriteFile(directory + "/" + name, "old, kept");
  sx.SourceDirectory = "E:\\VOR";
  sx.InstallDirectory = "C:\\" + directory;
  ASSERT_GT(sx.InstallDirectory.size() + std::string_view("\\vor_.cfg").size(), 79u);
  m.console.Alt('s');  // SkipFile

  CopyAllFiles(sx);

  EXPECT_TRUE(m.console.ScriptDone());
  EXPECT_EQ(m.ReadFile(directory + "/" + name), "old, kept");
  EXPECT_FALSE(std::filesystem::exists(m.HostPath(directory + "/vor_.cfg")));
}

// Without the CD-ROM extensions the CD-ROM drive is still read, and its files still arrive
// writable.
TEST(SetupCopyWithoutCdExtensions, CopiesFromACdromAreNotReadOnly) {
  TestMachine m{SetupMachine({0, 0})};
  ::Setup sx{m.cx};
  StartToolkit(m.cx, StartOrder::MouseLast);
  ShowSetupScreen(sx);
  m.WriteFile("VOR/VOR.EXE", "browser", 'D');
  ASSERT_EQ(m.pc.dos.MkDir("C:\\VOR"), 0);
  sx.SourceDirectory = "D:\\VOR";
  sx.InstallDirectory = "C:\\VOR";
  CopyAllFiles(sx);
  EXPECT_EQ(m.ReadFile("VOR/VOR.EXE"), "browser");
  std::uint8_t attr = 0;
  ASSERT_EQ(m.pc.dos.GetFAttr("C:\\VOR\\VOR.EXE", attr), 0);
  EXPECT_EQ(attr, DosAttr::Archive);
}

TEST_F(SetupCopy, ProgressRowsTellWhatBecameOfEachFile) {
  m.WriteFile("X", "", 'E');
  ShowProgress(sx, CopyResult::Copied, "D:\\VOR\\VOR.EXE", "C:\\GAMES\\VOR\\VOR.EXE");
  EXPECT_EQ(Shown(11), "D:\\VOR\\VOR.EXE");
  EXPECT_EQ(Shown(13), "C:\\GAMES\\VOR\\VOR.EXE");
  ShowProgress(sx, CopyResult::Skipped, "D:\\VOR\\VOR.EXE", "C:\\VOR\\VOR.EXE");
  EXPECT_EQ(Shown(11), "skip file");
  EXPECT_EQ(Shown(13), "skip file");
  for (CopyResult failed : {CopyResult::SameName, CopyResult::OpenFailed, CopyResult::CreateFailed,
                            CopyResult::Incomplete}) {
    ShowProgress(sx, failed, "D:\\VOR\\VOR.EXE", "C:\\VOR\\VOR.EXE");
    EXPECT_EQ(m.Text(11, 11, 58), std::string(58, ' '));
    EXPECT_EQ(m.Text(11, 13, 58), std::string(58, ' '));
  }
  // A path shortened to its longest leaves nothing behind for a shorter one.
  std::string longest = "C:\\" + std::string(70, 'L') + ".TXT";
  ShowProgress(sx, CopyResult::Copied, longest, longest);
  ASSERT_EQ(Shown(11).size(), 59u);
  ShowProgress(sx, CopyResult::Copied, "D:\\A", "C:\\A");
  EXPECT_EQ(m.Text(11, 11, 60), std::string(27, ' ') + "D:\\A" + std::string(29, ' '));
  // A long path is shortened to its first directory and its end.
  std::string deep = "C:\\GAMES\\" + std::string(40, 'A') + "\\" + std::string(40, 'B') + "\\F.TXT";
  ShortText<79> shown = ProgressPath(deep);
  EXPECT_TRUE(shown.view().starts_with("C:\\GAMES\\...")) << shown.view();
  EXPECT_TRUE(shown.view().ends_with("\\F.TXT")) << shown.view();
  EXPECT_LE(shown.size(), 59u);
}

TEST(SetupBatchFile, TwoLinesWithCrLf) {
  EXPECT_EQ(BatchFileText("C:\\GAMES\\VOR", "VOR.EXE"),
            "@Echo off\r\nC:\\GAMES\\VOR\\VOR.EXE %1\r\n");
  // A root keeps its backslash, so the name follows a second one.
  EXPECT_EQ(BatchFileText("D:\\", "VORLINE.EXE"), "@Echo off\r\nD:\\\\VORLINE.EXE %1\r\n");
}

TEST(SetupCdCheck, VersionLinesGoToTheStandardOutput) {
  struct Case {
    CdromVersion installed;
    std::uint8_t major, minor;
    const char* first;
    const char* second;
  } cases[] = {
      {{2, 21}, 2, 21, "Mscdex ver. 2.21", ""},
      {{2, 23}, 2, 23, "Mscdex ver. 2.23", ""},
      {{0, 0}, 0, 0, "Older version of Mscdex, maybe not suported", "Mscdex ver. 0.0"},
  };
  for (const Case& c : cases) {
    TestMachine m{SetupMachine(c.installed)};
    CdCheckState checks;
    m.cx.crt.GotoXY(1, 1);
    QueryCdDriverVersion(m.cx, checks);
    EXPECT_EQ(checks.Version.Major, c.major);
    EXPECT_EQ(checks.Version.Minor, c.minor);
    std::string first = c.first, second = c.second;
    EXPECT_EQ(m.Text(1, 1, static_cast<int>(first.size()) + 1), first + '\0');
    EXPECT_EQ(m.Text(1, 2, static_cast<int>(second.size()) + 1), second + '\0');
  }
}

TEST_F(SetupCopy, DriveCheckChangesThereOrPutsTheDirectoryBack) {
  m.pc.dos.ChDir("E:\\");
  CheckDrivePath(m.cx, sx.Checks, "D:");
  EXPECT_FALSE(sx.Checks.DriveCheck.Failed);
  EXPECT_EQ(sx.Checks.DriveCheck.LastError, 0);
  EXPECT_EQ(CurrentDirectory(), "D:\\");

  m.console.Enter();  // takes the error box away
  CheckDrivePath(m.cx, sx.Checks, "C:\\NOSUCH");
  EXPECT_TRUE(sx.Checks.DriveCheck.Failed);
  EXPECT_EQ(sx.Checks.DriveCheck.LastError, DosError::PathNotFound);
  EXPECT_EQ(CurrentDirectory(), "D:\\");
  EXPECT_EQ(DrivePathErrorText(3), "Drive/Path error!");
  EXPECT_EQ(DrivePathErrorText(152), "Drive not ready");
  EXPECT_EQ(DrivePathTarget("A:").view(), "A:\\");
  EXPECT_EQ(DrivePathTarget("A:X").view(), "A:X");
}

}  // namespace

namespace {

// The source directory is refused as installation directory however it is named.
TEST_F(SetupCopy, SamePathSeesThroughCaseAndDots) {
  m.WriteFile("VOR/A.TXT", "a", 'E');
  m.WriteFile("VOR/A.TXT", "a", 'C');
  EXPECT_TRUE(SamePath(m.cx, "E:\\VOR", "e:\\vor"));
  EXPECT_TRUE(SamePath(m.cx, "E:\\VOR", "E:\\VOR\\."));
  EXPECT_TRUE(SamePath(m.cx, "E:\\VOR", "E:\\VOR\\"));
  std::filesystem::create_directory_symlink(m.HostPath("VOR", 'E'), m.HostPath("ALIAS", 'E'));
  EXPECT_TRUE(SamePath(m.cx, "E:\\VOR", "E:\\ALIAS"));
  EXPECT_FALSE(SamePath(m.cx, "E:\\VOR", "C:\\VOR"));
  EXPECT_FALSE(SamePath(m.cx, "E:\\VOR", "E:\\VOR2"));
}

// A directory mounted a second time elsewhere is the same directory: installing into it would
// overwrite the source files with themselves.
TEST_F(SetupCopy, SamePathSeesThroughABindMount) {
  m.WriteFile("VOR/A.TXT", "a", 'E');
  m.WriteFile("MNT/KEEP.TXT", "", 'C');
  const std::string mountPoint = m.HostPath("MNT", 'C');
  if (geteuid() != 0 ||
      mount(m.HostPath("VOR", 'E').c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "a bind mount needs root";
  const bool same = SamePath(m.cx, "E:\\VOR", "C:\\MNT");
  const bool other = SamePath(m.cx, "E:\\VOR", "C:\\");
  umount(mountPoint.c_str());
  EXPECT_TRUE(same);
  EXPECT_FALSE(other);
}

// A file is replaced only once its copy is complete, so the old one still takes its space while
// the new one is written: a disk with room for the difference but not for the new file asks
// before the first file, and the old file stays.
TEST_F(SetupCopy, AskingAboutSpaceCountsTheOldFileUntilItIsReplaced) {
  const std::string small = m.HostPath("INST", 'C');
  std::filesystem::create_directories(small);
  if (geteuid() != 0 || mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{small};
  const std::string old(150000, 'o'), fresh(150000, 'n');
  m.WriteFile("INST/BIG.DAT", old);
  m.WriteFile("VOR/BIG.DAT", fresh, 'E');
  sx.SourceDirectory = "E:\\VOR";
  sx.InstallDirectory = "C:\\INST";
  sx.CopyAllMode = true;  // no question about the existing file
  m.console.Enter();      // go on after the space question

  CopyAllFiles(sx);

  EXPECT_TRUE(m.console.ScriptDone());  // the space question was asked
  EXPECT_EQ(sx.FailedFiles, 1);
  EXPECT_EQ(m.ReadFile("INST/BIG.DAT"), old);
}

}  // namespace

namespace {

// The summary names the entries that were not copied, with their reasons, as many as fit on two
// lines, and says when more follow.
TEST(SetupSummary, NamesWhatWasNotCopied) {
  TestMachine m{SetupMachine()};
  ::Setup sx{m.cx};
  struct Case {
    int failed, skipped;
    std::vector<NotCopiedEntry> entries;
    std::string counts, first, second;
  } cases[] = {
      {1, 0, {{"B.TXT", "Access denied"}}, "1 file not copied:", "B.TXT (Access denied)", ""},
      {0,
       2,
       {{"PIPE", "not a file"}, {"LINK", "not a file"}},
       "2 entries skipped:",
       "PIPE (not a file), LINK (not a file)",
       ""},
      {3,
       1,
       {{"ONE.DAT", "Disk full"},
        {"TWO.DAT", "Disk full"},
        {"THREE.DAT", "Disk full"},
        {"PIPE", "not a file"}},
       "3 files not copied, 1 entry skipped:",
       "ONE.DAT (Disk full), TWO.DAT (Disk full),",
       "THREE.DAT (Disk full), PIPE (not a file)"},
      {40,
       0,
       {{"A_RATHER_LONG_FILE_NAME_1.TXT", "Disk full"},
        {"A_RATHER_LONG_FILE_NAME_2.TXT", "Disk full"},
        {"A_RATHER_LONG_FILE_NAME_3.TXT", "Disk full"}},
       "40 files not copied:",
       "A_RATHER_LONG_FILE_NAME_1.TXT (Disk full),",
       "A_RATHER_LONG_FILE_NAME_2.TXT (Disk full), ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    sx.FailedFiles = c.failed;
    sx.SkippedEntries = c.skipped;
    sx.NotCopied = c.entries;
    NotCopiedSummary summary = SummariseNotCopied(sx);
    EXPECT_EQ(summary.counts, c.counts);
    EXPECT_EQ(summary.names[0], c.first);
    EXPECT_EQ(summary.names[1], c.second);
    EXPECT_LE(summary.names[0].size(), 58u);
    EXPECT_LE(summary.names[1].size(), 58u);
  }
}

// "One moment please..." is on the terminal while the drive is checked, however long that takes:
// the screen is presented before the call that reaches the drive.
TEST_F(SetupCopy, TheNoticeIsShownWhileTheDriveIsChecked) {
  std::vector<std::string> shownAtHostCalls;
  HostCallHook present;
  present = m.pc.dos.SetHostCallHook([&] {
    present();
    std::string screen;
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column)
        screen += static_cast<char>(m.console.LastFrame().Char(column, row));
    shownAtHostCalls.push_back(screen);
  });
  m.console.Enter();  // the dialog before the check, answered as a user would
  ShowMessage(m.cx, "", "before the check", "");
  CheckDrivePath(m.cx, sx.Checks, "E:\\");
  ASSERT_FALSE(sx.Checks.DriveCheck.Failed);
  bool noticeSeen = false;
  for (const std::string& screen : shownAtHostCalls)
    noticeSeen = noticeSeen || screen.find("One moment please...") != std::string::npos;
  EXPECT_TRUE(noticeSeen);
}

// Whatever the program has drawn is on the terminal at each call that reaches the host, however
// soon after the last frame it comes (the clock does not move here): the progress window is seen
// while the first source is read, which on a drive that has to spin up takes seconds.
TEST_F(SetupCopy, TheProgressWindowIsShownBeforeTheHostIsReached) {
  m.WriteFile("VOR/A.TXT", "a", 'E');
  m.WriteFile("VOR/B.TXT", "b", 'E');
  ASSERT_EQ(m.pc.dos.MkDir("C:\\INST"), 0);
  sx.SourceDirectory = "E:\\VOR";
  sx.InstallDirectory = "C:\\INST";
  int callsWithTheWindowDrawn = 0, callsWithItUnseen = 0;
  HostCallHook present;
  present = m.pc.dos.SetHostCallHook([&] {
    present();
    auto rowNine = [](const VideoMemory& video) {
      std::string row;
      for (int column = 0; column < 80; ++column) row += static_cast<char>(video.Char(column, 8));
      return row;
    };
    if (rowNine(m.pc.video).find("Copying ....") == std::string::npos) return;
    ++callsWithTheWindowDrawn;
    if (rowNine(m.console.LastFrame()) != rowNine(m.pc.video)) ++callsWithItUnseen;
  });
  m.console.Enter();  // the question before the copy, answered as a user would
  ShowMessage(m.cx, "", "before the copy", "");

  CopyAllFiles(sx);

  EXPECT_GT(callsWithTheWindowDrawn, 0);
  EXPECT_EQ(callsWithItUnseen, 0);
  EXPECT_EQ(m.ReadFile("INST/B.TXT"), "b");
}

}  // namespace

namespace {

// A file that takes longer than a second shows how far its copy is; the rows after it are as
// after any file.
TEST(SetupLongCopy, ShowsHowFarTheFileIs) {
  TestMachine m{SetupMachine()};
  SteppingClock clock(40);  // as if the host were slow
  Pc pc(m.console, clock, m.pc.machineSettings);
  Context cx(pc, SetupToolkitSettings());
  ::Setup sx{cx};
  StartToolkit(cx, StartOrder::MouseLast);
  ShowSetupScreen(sx);
  m.WriteFile("VOR/BIG.DAT", std::string(40 * CopyBlockSize, 'b'), 'E');
  ASSERT_EQ(pc.dos.MkDir("C:\\VOR"), 0);
  sx.SourceDirectory = "E:\\VOR";
  sx.InstallDirectory = "C:\\VOR";
  std::vector<std::string> copyingRows;
  std::string sourceRow;
  HostCallHook present;
  present = pc.dos.SetHostCallHook([&] {
    present();
    std::string row;
    for (int column = 10; column < 70; ++column) row += static_cast<char>(pc.video.Char(column, 8));
    if (copyingRows.empty() || copyingRows.back() != row) copyingRows.push_back(row);
    if (row.find('%') != std::string::npos) {
      sourceRow.clear();
      for (int column = 10; column < 70; ++column)
        sourceRow += static_cast<char>(pc.video.Char(column, 10));
    }
  });

  CopyAllFiles(sx);

  std::vector<std::string> percentages;
  for (const std::string& row : copyingRows) {
    std::size_t at = row.find("Copying .... ");
    if (at != std::string::npos && row.find('%') != std::string::npos)
      percentages.push_back(row.substr(at + 13, row.find('%') - at - 13));
  }
  ASSERT_GE(percentages.size(), 2u);
  EXPECT_LT(std::stoi(percentages.front()), std::stoi(percentages.back()));
  EXPECT_NE(sourceRow.find("E:\\VOR\\BIG.DAT"), std::string::npos) << sourceRow;
  EXPECT_EQ(m.ReadFile("VOR/BIG.DAT"), std::string(40 * CopyBlockSize, 'b'));
}

}  // namespace

namespace {

// A source file that cannot be read, over an installed file: the installed file stays as it was
// and the summary names the file with its reason. Run as an ordinary user (root reads any file).
TEST_F(SetupCopy, AnUnreadableSourceKeepsTheInstalledFileAndIsNamed) {
  m.WriteFile("VOR/A.TXT", "readable", 'E');
  m.WriteFile("VOR/B.TXT", "new but unreadable", 'E');
  m.WriteFile("INST/B.TXT", "installed before");
  ASSERT_EQ(chmod(m.HostPath("VOR/B.TXT", 'E').c_str(), 0), 0);
  sx.SourceDirectory = "E:\\VOR";
  sx.InstallDirectory = "C:\\INST";
  sx.CopyAllMode = true;
  auto copy = [&] {
    CopyAllFiles(sx);
    return sx.FailedFiles == 1 && sx.NotCopied.size() == 1 &&
           sx.NotCopied[0].Name.view() == "B.TXT" && sx.NotCopied[0].Reason == "Access denied";
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(copy());
  } else {
    // Everything the user needs to reach is opened up; B.TXT itself stays unreadable.
    for (const std::string& dir : {m.directory.path, m.DriveRoot('C'), m.DriveRoot('E'),
                                   m.HostPath("VOR", 'E'), m.HostPath("INST")})
      ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(m.HostPath("VOR/A.TXT", 'E').c_str(), 0644), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      _exit(copy() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(m.ReadFile("INST/B.TXT"), "installed before");
  EXPECT_EQ(m.ReadFile("INST/A.TXT"), "readable");
}

}  // namespace

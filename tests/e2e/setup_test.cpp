// setup itself on a pty inside the emulator, on scratch drives: C: a fixed disk and D: a CD-ROM
// whose directory VOR holds the files to install; setup starts in D:\VOR.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e_support/program_end.h"
#include "e2e_support/scratch_files.h"
#include "e2e_support/terminal_harness.h"

namespace fs = std::filesystem;

namespace {

// The scratch drives inside the harness's directory, and setup started on them.
struct SetupRun {
  TerminalHarness h;
  fs::path c = fs::path(h.Directory()) / "c";
  fs::path cd = fs::path(h.Directory()) / "cd";
  fs::path source = cd / "VOR";

  SetupRun() {
    fs::create_directories(c);
    WriteAll(source / "VOR.EXE", "browser");
    WriteAll(source / "VORLINE.EXE", "editor");
    WriteAll(source / "README.TXT", "read me\r\n");
    WriteAll(source / "vor_.cfg", "config");
  }

  void Start(const std::string& mscdex = "2.23", const std::string& cDrive = {},
             const std::string& moreDrives = {}) {
    std::string drives = "VOR_DRIVES=C=" + (cDrive.empty() ? c.string() : cDrive) +
                         ";D=" + cd.string() + ":cdrom" + moreDrives;
    ASSERT_TRUE(
        h.Start(BuiltProgram("setup"), {}, {drives, "VOR_MSCDEX=" + mscdex}, source.string()))
        << h.Error();
    ASSERT_TRUE(h.WaitForText("Install Vor on Harddisk?")) << h.ScreenText();
    ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
  }
  // Waits for the text, then for the program to settle on it.
  void Expect(std::string_view text) {
    ASSERT_TRUE(h.WaitForText(text)) << "waiting for " << text << "\n" << h.ScreenText();
    ASSERT_TRUE(h.WaitForSilence()) << h.ScreenText();
  }
  // Replaces the text of a text-entry field (the first key replaces the whole text) and accepts.
  void Enter(std::string_view text) {
    h.SendKeys(text);
    h.SendKeys("\r");
  }
  void Finish() {
    h.SendKeys("\r");
    ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(h, 0));
  }
};

TEST(Setup, CancelAtTheFirstQuestionWritesNothing) {
  SetupRun s;
  ASSERT_NO_FATAL_FAILURE(s.Start());
  EXPECT_TRUE(s.h.ScreenContains("Install/Setup: VORTALIS \"VOR\""));
  EXPECT_TRUE(s.h.ScreenContains("Use Tab to change buttons"));
  s.h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Installation/setup not complete, terminated by user"));
  ASSERT_NO_FATAL_FAILURE(s.Finish());
  EXPECT_TRUE(fs::is_empty(s.c));
}

// Lower-case input names C:\GAMES\VOR; both levels are made, every file but vor_.cfg arrives with
// its date and time and only the archive attribute (they come from a CD-ROM).
TEST(Setup, InstallIntoANewTwoLevelDirectory) {
  SetupRun s;
  WriteAll(s.source / ".HIDDEN", "not copied");
  fs::last_write_time(s.source / "README.TXT",
                      fs::file_time_type(std::chrono::seconds(1500000000)));
  ASSERT_NO_FATAL_FAILURE(s.Start());
  s.h.SendKeys("\r");  // Install
  ASSERT_NO_FATAL_FAILURE(s.Expect("Installation directory"));
  s.Enter("c:\\games\\vor");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Create VOR.BAT startup batchfile?"));
  s.h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Files are copied"));
  ASSERT_NO_FATAL_FAILURE(s.Finish());

  fs::path target = s.c / "GAMES" / "VOR";
  ASSERT_TRUE(fs::is_directory(target));
  EXPECT_EQ(ReadAll(target / "VOR.EXE"), "browser");
  EXPECT_EQ(ReadAll(target / "VORLINE.EXE"), "editor");
  EXPECT_EQ(ReadAll(target / "README.TXT"), "read me\r\n");
  EXPECT_FALSE(fs::exists(target / "vor_.cfg"));
  EXPECT_FALSE(fs::exists(target / ".HIDDEN"));
  EXPECT_EQ(fs::last_write_time(target / "README.TXT"),
            fs::last_write_time(s.source / "README.TXT"));
  // Not read-only although every file on a CD-ROM is.
  EXPECT_NE(fs::status(target / "VOR.EXE").permissions() & fs::perms::owner_write, fs::perms::none);
}

// While a large file copies, the progress window reaches the terminal: the copy does not keep the
// screen to itself until it ends.
TEST(Setup, TheProgressWindowShowsWhileALargeFileCopies) {
  SetupRun s;
  {
    std::ofstream big(s.source / "BIG.DAT", std::ios::binary);
    std::string block(1 << 20, 'b');
    for (int i = 0; i < 192; ++i) big << block;
  }
  ASSERT_NO_FATAL_FAILURE(s.Start());
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Installation directory"));
  std::size_t before = s.h.Output().size();
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Create VOR.BAT startup batchfile?"));
  EXPECT_NE(s.h.Output().find("Copying ....", before), std::string::npos);
  s.h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Files are copied"));
  ASSERT_NO_FATAL_FAILURE(s.Finish());
  EXPECT_EQ(fs::file_size(s.c / "VOR" / "BIG.DAT"), 192u << 20);
}

// An existing installation: the first existing file is kept (SkipFile), the second replaced (Ok),
// the third and every later one replaced without a question (CopyAll); then both batch files.
TEST(Setup, ExistingTargetWithSkipFileOkAndCopyAll) {
  SetupRun s;
  WriteAll(s.source / "ZZZ.DAT", "new zzz");
  for (const char* name : {"README.TXT", "VOR.EXE", "VORLINE.EXE", "ZZZ.DAT"})
    WriteAll(s.c / "VOR" / name, "old");
  ASSERT_NO_FATAL_FAILURE(s.Start());
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Installation directory"));
  s.h.SendKeys("\r");  // C:\VOR as offered
  ASSERT_NO_FATAL_FAILURE(s.Expect("Directory C:\\VOR exist allready"));
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("File exits"));  // README.TXT, first in name order
  EXPECT_TRUE(s.h.ScreenContains("C:\\VOR\\README.TXT"));
  s.h.SendKeys("\x1bs");  // Alt+S: SkipFile
  ASSERT_TRUE(s.h.WaitForText("C:\\VOR\\VOR.EXE")) << s.h.ScreenText();
  ASSERT_NO_FATAL_FAILURE(s.Expect("File exits"));
  s.h.SendKeys("\r");  // Ok
  ASSERT_TRUE(s.h.WaitForText("C:\\VOR\\VORLINE.EXE")) << s.h.ScreenText();
  ASSERT_NO_FATAL_FAILURE(s.Expect("File exits"));
  s.h.SendKeys(
      "\x1b"
      "c");  // Alt+C: CopyAll
  ASSERT_NO_FATAL_FAILURE(s.Expect("Create VOR.BAT startup batchfile?"));
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Place for batchfile"));
  s.h.SendKeys("\r");  // C:\ as offered
  ASSERT_NO_FATAL_FAILURE(s.Expect("VOR.BAT created and files copied"));
  ASSERT_NO_FATAL_FAILURE(s.Finish());

  EXPECT_EQ(ReadAll(s.c / "VOR" / "README.TXT"), "old");
  EXPECT_EQ(ReadAll(s.c / "VOR" / "VOR.EXE"), "browser");
  EXPECT_EQ(ReadAll(s.c / "VOR" / "VORLINE.EXE"), "editor");
  EXPECT_EQ(ReadAll(s.c / "VOR" / "ZZZ.DAT"), "new zzz");
  EXPECT_EQ(ReadAll(s.c / "VOR.BAT"), "@Echo off\r\nC:\\VOR\\VOR.EXE %1\r\n");
  EXPECT_EQ(ReadAll(s.c / "VORLINE.BAT"), "@Echo off\r\nC:\\VOR\\VORLINE.EXE %1\r\n");
}

// Option copies nothing and names the start directory in the batch files; a batch file's
// temporary left by a run that was killed there is removed.
TEST(Setup, OptionWritesTheBatchFilesForTheStartDirectory) {
  SetupRun s;
  WriteAll(s.c / ".vor-3fffffff-1-1", "@Echo off\r\n");  // no process has that id
  ASSERT_NO_FATAL_FAILURE(s.Start());
  s.h.SendKeys("\x1bo");  // Alt+O: Option
  ASSERT_NO_FATAL_FAILURE(s.Expect("Create VOR.BAT startup batchfile?"));
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Place for batchfile"));
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("VOR.BAT created"));
  EXPECT_FALSE(s.h.ScreenContains("files copied"));
  ASSERT_NO_FATAL_FAILURE(s.Finish());
  EXPECT_EQ(ReadAll(s.c / "VOR.BAT"), "@Echo off\r\nD:\\VOR\\VOR.EXE %1\r\n");
  EXPECT_EQ(ReadAll(s.c / "VORLINE.BAT"), "@Echo off\r\nD:\\VOR\\VORLINE.EXE %1\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(s.c)) names.push_back(entry.path().filename());
  EXPECT_EQ(names.size(), 2u);
}

// Every refused directory says why and asks again.
TEST(Setup, RefusedDirectoriesAskAgain) {
  SetupRun s;
  WriteAll(s.c / "AFILE", "a file, not a directory");
  ASSERT_NO_FATAL_FAILURE(s.Start());
  s.h.SendKeys("\r");
  struct Refusal {
    const char* typed;
    const char* message;
  } refusals[] = {
      {"d:\\vor", "Can't copy to source directory"},
      {"d:\\.\\vor\\", "Can't copy to source directory"},
      {"c:vor", "Not a complete path"},
      {"c:\\", "Not a complete path"},
      {"c:\\afile\\vor", "Cannot create directory"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.typed);
    ASSERT_NO_FATAL_FAILURE(s.Expect("Installation directory"));
    s.Enter(r.typed);
    ASSERT_NO_FATAL_FAILURE(s.Expect(r.message));
    s.h.SendKeys("\r");
  }
  ASSERT_NO_FATAL_FAILURE(s.Expect("Installation directory"));
  s.h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(s.Expect("terminated by user"));
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(s.h, 0));
  EXPECT_FALSE(fs::exists(s.c / "VOR"));
}

TEST(Setup, RefusedBatchDirectoriesAskAgain) {
  SetupRun s;
  // A floppy drive whose disk is taken out once setup runs.
  fs::path floppy = fs::path(s.h.Directory()) / "floppy";
  fs::create_directories(floppy);
  WriteAll(s.c / "AFILE", "a file");
  ASSERT_NO_FATAL_FAILURE(s.Start("2.23", {}, ";A=" + floppy.string() + ":removable"));
  fs::remove(floppy);
  s.h.SendKeys("\x1bo");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Create VOR.BAT startup batchfile?"));
  s.h.SendKeys("\r");
  // A missing directory: the drive check's box, then the hint.
  ASSERT_NO_FATAL_FAILURE(s.Expect("Place for batchfile"));
  s.Enter("c:\\nosuch");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Drive/Path error!"));
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Enter a existing path"));
  s.h.SendKeys("\r");
  // A file where the directory should be: the check fails, so nothing is written.
  ASSERT_NO_FATAL_FAILURE(s.Expect("Place for batchfile"));
  s.Enter("c:\\afile");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Drive/Path error!"));
  s.h.SendKeys("\r");
  // A drive without a disk.
  ASSERT_NO_FATAL_FAILURE(s.Expect("Place for batchfile"));
  s.Enter("a:\\");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Drive not ready"));
  EXPECT_TRUE(s.h.ScreenContains("152"));
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Place for batchfile"));
  s.h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(s.Expect("terminated by user"));
  ASSERT_NO_FATAL_FAILURE(s.Finish());
  EXPECT_EQ(ReadAll(s.c / "AFILE"), "a file");
  EXPECT_FALSE(fs::exists(s.c / "VOR.BAT"));
  EXPECT_FALSE(fs::exists(s.source / "VOR.BAT"));
}

// The five-line warning comes for the versions that cannot open some names, and only for them.
TEST(Setup, OldCdDriverVersionsBringTheWarning) {
  for (const char* version : {"2.22", "2.21", "2.23", "0.0"}) {
    SCOPED_TRACE(version);
    SetupRun s;
    ASSERT_NO_FATAL_FAILURE(s.Start(version));
    s.h.SendKeys("\x1b");
    ASSERT_NO_FATAL_FAILURE(s.Expect("terminated by user"));
    s.h.SendKeys("\r");
    bool warned = std::string(version) == "2.22" || std::string(version) == "2.21";
    if (warned) {
      ASSERT_NO_FATAL_FAILURE(s.Expect("This version of Mscdex.exe cannot copy/move/open"));
      for (const char* line :
           {"filenames starting with ! # $ % & ( ) or -", "e.g. $GAME.ZIP or !CARBASE.DOC",
            "please upgade to version 2.23+ to avoid problems",
            "whitch could accur on some cd-roms"}) {
        EXPECT_TRUE(s.h.ScreenContains(line)) << line << "\n" << s.h.ScreenText();
      }
      EXPECT_TRUE(s.h.ScreenContains(std::string("Mscdex ver. ") + version));
      EXPECT_GE(s.h.Bells(), 1);
      s.h.SendKeys("\r");
    }
    ASSERT_NO_FATAL_FAILURE(ExpectExitAndTerminalBack(s.h, 0));
    EXPECT_FALSE(s.h.ScreenContains("This version of Mscdex.exe")) << s.h.ScreenText();
  }
}

// A small disk: the space question comes before the first file; Cancel there copies nothing.
// Going on, the file that does not fit is not left behind truncated, the installed file it was to
// replace stays as it was, the others arrive, and the summary names what was not copied.
TEST(Setup, AFullDiskAsksFirstKeepsTheOldFileAndSaysWhatFailed) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  for (bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "copy anyway" : "cancel");
    SetupRun s;
    fs::path small = fs::path(s.h.Directory()) / "small";
    fs::create_directories(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=512k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here";
    WriteAll(s.source / "BIG.DAT", std::string(2 << 20, 'x'));
    WriteAll(small / "VOR" / "BIG.DAT", "the installed BIG.DAT");
    ASSERT_NO_FATAL_FAILURE(s.Start("2.23", small.string()));
    s.h.SendKeys("\r");
    ASSERT_NO_FATAL_FAILURE(s.Expect("Installation directory"));
    s.h.SendKeys("\r");
    ASSERT_NO_FATAL_FAILURE(s.Expect("exist allready"));
    s.h.SendKeys("\r");
    ASSERT_NO_FATAL_FAILURE(s.Expect("Not enough free space on drive C:"));
    EXPECT_TRUE(s.h.ScreenContains("needed: 2.1 MB, free: ")) << s.h.ScreenText();
    if (!goOn) {
      s.h.SendKeys("\x1b");
      ASSERT_NO_FATAL_FAILURE(s.Expect("Installation/setup not complete, terminated by user"));
      ASSERT_NO_FATAL_FAILURE(s.Finish());
      EXPECT_FALSE(fs::exists(small / "VOR" / "VOR.EXE"));
    } else {
      s.h.SendKeys("\r");
      ASSERT_NO_FATAL_FAILURE(s.Expect("File exits"));
      s.h.SendKeys("\r");  // Ok: replace BIG.DAT
      ASSERT_NO_FATAL_FAILURE(s.Expect("Create VOR.BAT startup batchfile?"));
      s.h.SendKeys("\x1b");
      ASSERT_NO_FATAL_FAILURE(s.Expect("Installation/setup not complete"));
      EXPECT_TRUE(s.h.ScreenContains("1 file not copied:")) << s.h.ScreenText();
      EXPECT_TRUE(s.h.ScreenContains("BIG.DAT (Disk full)")) << s.h.ScreenText();
      EXPECT_TRUE(s.h.ScreenContains("VOR.BAT not created")) << s.h.ScreenText();
      EXPECT_FALSE(s.h.ScreenContains("Files are copied")) << s.h.ScreenText();
      ASSERT_NO_FATAL_FAILURE(s.Finish());
      EXPECT_EQ(ReadAll(small / "VOR" / "VOR.EXE"), "browser");
      EXPECT_EQ(ReadAll(small / "VOR" / "README.TXT"), "read me\r\n");
    }
    EXPECT_EQ(ReadAll(small / "VOR" / "BIG.DAT"), "the installed BIG.DAT");
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(small / "VOR")) entries += entry.exists();
    EXPECT_EQ(entries, goOn ? 4u : 1u);  // no temporary file left
    umount2(small.c_str(), MNT_DETACH);
  }
}

// Cancel (Esc) at the question about an existing installation directory copies nothing.
TEST(Setup, EscAtAnExistingDirectoryCopiesNothing) {
  SetupRun s;
  fs::create_directories(s.c / "VOR");
  ASSERT_NO_FATAL_FAILURE(s.Start());
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Installation directory"));
  s.h.SendKeys("\r");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Directory C:\\VOR exist allready"));
  s.h.SendKeys("\x1b");
  ASSERT_NO_FATAL_FAILURE(s.Expect("Installation/setup not complete, terminated by user"));
  ASSERT_NO_FATAL_FAILURE(s.Finish());
  EXPECT_TRUE(fs::is_empty(s.c / "VOR"));
}

}  // namespace

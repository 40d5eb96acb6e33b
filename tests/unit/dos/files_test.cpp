#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/xattr.h>

#include "unit/dos/fixture.h"

using DosFiles = DosFixture;

TEST_F(DosFiles, CreateWriteReadInBlocks) {
  Dos& d = MakeDos();
  DosFile file;
  ASSERT_EQ(d.Create("C:\\DATA.BIN", file), 0);
  std::size_t done = 0;
  ASSERT_EQ(d.Write(file, "hello world", 11, done), 0);
  EXPECT_EQ(done, 11u);
  ASSERT_EQ(d.Close(file), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"DATA.BIN"});

  ASSERT_EQ(d.Open("c:\\data.bin", OpenMode::Read, file), 0);
  char buffer[8];
  ASSERT_EQ(d.Read(file, buffer, 8, done), 0);
  EXPECT_EQ(std::string(buffer, done), "hello wo");
  ASSERT_EQ(d.Read(file, buffer, 8, done), 0);
  EXPECT_EQ(std::string(buffer, done), "rld");  // a short read is a count
  ASSERT_EQ(d.Read(file, buffer, 8, done), 0);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(d.Write(file, "x", 1, done), DosError::AccessDenied);
  d.Close(file);
  EXPECT_EQ(d.Close(file), DosError::InvalidHandle);
  EXPECT_EQ(d.Read(file, buffer, 1, done), DosError::InvalidHandle);

  // Open for writing overwrites in place; Create empties.
  ASSERT_EQ(d.Open("C:\\DATA.BIN", OpenMode::Write, file), 0);
  ASSERT_EQ(d.Write(file, "J", 1, done), 0);
  EXPECT_EQ(d.Read(file, buffer, 1, done), DosError::AccessDenied);
  d.Close(file);
  EXPECT_EQ(ReadHost("c/DATA.BIN"), "Jello world");
  ASSERT_EQ(d.Create("C:\\data.bin", file), 0);
  d.Close(file);
  EXPECT_EQ(ReadHost("c/DATA.BIN"), "");
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"DATA.BIN"});
}

TEST_F(DosFiles, OpenErrors) {
  MakeHostDir("c/dir");
  ASSERT_EQ(symlink("missing", Host("c/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(Host("c/fifo").c_str(), 0666), 0);
  Dos& d = MakeDos();
  DosFile file;
  EXPECT_EQ(d.Open("C:\\NONE.TXT", OpenMode::Read, file), DosError::FileNotFound);
  EXPECT_EQ(d.Open("C:\\NODIR\\NONE.TXT", OpenMode::Read, file), DosError::PathNotFound);
  EXPECT_EQ(d.Open("C:\\DIR", OpenMode::Read, file), DosError::AccessDenied);
  EXPECT_EQ(d.Open("C:\\DANGLING", OpenMode::Read, file), DosError::FileNotFound);
  EXPECT_EQ(d.Open("C:\\FIFO", OpenMode::Read, file), DosError::AccessDenied);  // never blocks
  EXPECT_EQ(d.Create("C:\\DIR", file), DosError::AccessDenied);
  EXPECT_EQ(d.Create("C:\\NODIR\\NEW.TXT", file), DosError::PathNotFound);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(DosFiles, FileTimeAtFullPrecision) {
  Dos& d = MakeDos();
  DosFile file;
  ASSERT_EQ(d.Create("C:\\T.TXT", file), 0);
  ASSERT_EQ(d.SetFTime(file, {1234567890, 123456789}), 0);
  FileTime time;
  ASSERT_EQ(d.GetFTime(file, time), 0);
  EXPECT_EQ(time.seconds, 1234567890);
  EXPECT_EQ(time.nanoseconds, 123456789);
  d.Close(file);
  struct stat status;
  ASSERT_EQ(stat(Host("c/T.TXT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(status.st_mtim.tv_nsec, 123456789);
}

TEST(DosTime, PackedInLocalTimeWithinTheDosRange) {
  const char* saved = getenv("TZ");
  std::string savedValue = saved ? saved : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 2000-01-02 03:04:06: day 2 of month 1 of 1980+20; 3:04 and 6/2 seconds.
  EXPECT_EQ(PackDosTime({946782246, 999}),
            (20u << 9 | 1u << 5 | 2u) << 16 | (3u << 11 | 4u << 5 | 3u));
  EXPECT_EQ(PackDosTime({946782247, 0}), PackDosTime({946782246, 0}));  // two-second steps
  EXPECT_EQ(PackDosTime({0, 0}), (0u << 9 | 1u << 5 | 1u) << 16);       // before 1980
  EXPECT_EQ(PackDosTime({5000000000000, 0}) >> 25, 127u);               // after 2107
  if (saved)
    setenv("TZ", savedValue.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(DosFiles, Erase) {
  MakeHostDir("c/dir");
  WriteHost("c/dir/New.txt", "data");
  Dos& d = MakeDos();
  EXPECT_EQ(d.Erase("C:\\DIR"), DosError::AccessDenied);
  EXPECT_EQ(d.Erase("C:\\NONE"), DosError::FileNotFound);
  ASSERT_EQ(d.Erase("c:\\dir\\new.txt"), 0);
  EXPECT_TRUE(HostNames("c/dir").empty());
}

TEST_F(DosFiles, DirectoriesMade) {
  Dos& d = MakeDos();
  ASSERT_EQ(d.MkDir("C:\\Install"), 0);
  EXPECT_EQ(d.MkDir("C:\\INSTALL"), DosError::AccessDenied);
  EXPECT_EQ(d.MkDir("C:\\NONE\\SUB"), DosError::PathNotFound);
  ASSERT_EQ(d.MkDir("C:\\INSTALL\\SUB"), 0);
  ASSERT_EQ(d.ChDir("C:\\INSTALL\\SUB"), 0);
  EXPECT_EQ(HostNames("c/Install"), std::vector<std::string>{"SUB"});
}

TEST_F(DosFiles, NothingIsWrittenOnACdromDrive) {
  MakeHostDir("cd/dir");
  WriteHost("cd/file.txt", "disc");
  Dos& d = MakeDos({Drive{'D', Host("cd"), DriveKind::Cdrom}});
  DosFile file;
  EXPECT_EQ(d.Create("D:\\NEW.TXT", file), DosError::AccessDenied);
  EXPECT_EQ(d.Create("D:\\FILE.TXT", file), DosError::AccessDenied);
  EXPECT_EQ(d.Open("D:\\FILE.TXT", OpenMode::ReadWrite, file), DosError::AccessDenied);
  EXPECT_EQ(d.Erase("D:\\FILE.TXT"), DosError::AccessDenied);
  EXPECT_EQ(d.MkDir("D:\\NEW"), DosError::AccessDenied);
  EXPECT_EQ(d.ReplaceFile("D:\\FILE.TXT", "x"), DosError::AccessDenied);
  ASSERT_EQ(d.Open("D:\\FILE.TXT", OpenMode::Read, file), 0);
  EXPECT_EQ(d.SetFTime(file, {0, 0}), DosError::AccessDenied);
  d.Close(file);
  EXPECT_EQ(HostNames("cd"), (std::vector<std::string>{"dir", "file.txt"}));
  EXPECT_EQ(ReadHost("cd/file.txt"), "disc");
}

TEST_F(DosFiles, ReplaceFileSwapsInTheNewContentsKeepingModeAndAttributes) {
  WriteHost("c/Vor_Dif.Inf", "old line");
  chmod(Host("c/Vor_Dif.Inf").c_str(), 0640);
  ASSERT_EQ(setxattr(Host("c/Vor_Dif.Inf").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
  struct stat before;
  ASSERT_EQ(stat(Host("c/Vor_Dif.Inf").c_str(), &before), 0);
  Dos& d = MakeDos();
  ASSERT_EQ(d.ReplaceFile("C:\\VOR_DIF.INF", "new line"), 0);
  // The file found under another case is the one replaced; no second file appears.
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"Vor_Dif.Inf"});
  EXPECT_EQ(ReadHost("c/Vor_Dif.Inf"), "new line");
  struct stat after;
  ASSERT_EQ(stat(Host("c/Vor_Dif.Inf").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed over the old one
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  std::uint8_t attr = 0;
  ASSERT_EQ(d.GetFAttr("C:\\VOR_DIF.INF", attr), 0);
  EXPECT_EQ(attr, DosAttr::Archive | DosAttr::Hidden);
  ASSERT_EQ(d.ReplaceFile("C:\\NEW.INF", "fresh"), 0);
  EXPECT_EQ(ReadHost("c/NEW.INF"), "fresh");
  MakeHostDir("c/dir");
  EXPECT_EQ(d.ReplaceFile("C:\\DIR", "x"), DosError::AccessDenied);
  EXPECT_EQ(d.ReplaceFile("C:\\NODIR\\X", "x"), DosError::PathNotFound);
  EXPECT_EQ(HostNames("c"), (std::vector<std::string>{"NEW.INF", "Vor_Dif.Inf", "dir"}));
}

TEST_F(DosFiles, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
  WriteHost("c/vor_dif.inf", "old line");
  Dos& d = MakeDos();
  // A file size limit makes the write of the new contents fail part way.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  int result = d.ReplaceFile("C:\\VOR_DIF.INF", "a line longer than four bytes");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, DosError::DiskWriteError);
  EXPECT_EQ(ReadHost("c/vor_dif.inf"), "old line");
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"vor_dif.inf"});
}

TEST_F(DosFiles, BlockReadsContinueAfterTextLines) {
  DosFile file;
  ASSERT_NO_FATAL_FAILURE(
      MakeDosAndOpen("mixed.txt", "line one\r\nrest", OpenMode::ReadWrite, file));
  Dos& d = dos();
  ShortText<255> line;
  ASSERT_EQ(d.ReadLine(file, line), 0);
  char buffer[16];
  std::size_t got = 0;
  ASSERT_EQ(d.Read(file, buffer, 2, got), 0);
  EXPECT_EQ(std::string(buffer, got), "re");
  ASSERT_EQ(d.Write(file, "ST", 2, got), 0);
  d.Close(file);
  EXPECT_EQ(ReadHost("c/mixed.txt"), "line one\r\nreST");
}

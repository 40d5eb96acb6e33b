/*
 * Exercises files and directories through the DOS layer and compares the outcome with the host
 * directory behind it. The tests follow a DosFile from Create or Open through Read, Write and the
 * time calls to Close, and check which DOS error a wrong step gives. Names are found whatever
 * their case, so many tests list the host directory to see that no second file appeared. The later
 * tests cover ReplaceFile, which normally renames a new file over the old one but writes in place
 * where that would lose something, and the removal of temporary files left by dead processes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
  // The new file gets its name in the case the caller wrote.
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"DATA.BIN"});

  ASSERT_EQ(d.Open("c:\\data.bin", OpenMode::Read, file), 0);
  char buffer[8];
  // The 11 bytes come as 8, then 3, then 0. The end of the file is a success with count 0 and not
  // an error.
  ASSERT_EQ(d.Read(file, buffer, 8, done), 0);
  EXPECT_EQ(std::string(buffer, done), "hello wo");
  ASSERT_EQ(d.Read(file, buffer, 8, done), 0);
  EXPECT_EQ(std::string(buffer, done), "rld");  // a short read is a count
  ASSERT_EQ(d.Read(file, buffer, 8, done), 0);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(d.Write(file, "x", 1, done), DosError::AccessDenied);
  d.Close(file);
  // Close marks the DosFile as closed, so a second Close or a Read on it is refused instead of
  // reaching a stale descriptor.
  EXPECT_EQ(d.Close(file), DosError::InvalidHandle);
  EXPECT_EQ(d.Read(file, buffer, 1, done), DosError::InvalidHandle);

  // Open for writing overwrites in place; Create empties.
  ASSERT_EQ(d.Open("C:\\DATA.BIN", OpenMode::Write, file), 0);
  // Write mode starts at offset 0 and does not truncate, so only the "h" of "hello world" is
  // replaced.
  ASSERT_EQ(d.Write(file, "J", 1, done), 0);
  EXPECT_EQ(d.Read(file, buffer, 1, done), DosError::AccessDenied);
  d.Close(file);
  EXPECT_EQ(ReadHost("c/DATA.BIN"), "Jello world");
  // The lower-case name finds the existing DATA.BIN and empties it. Without that search the host
  // would end up with two files.
  ASSERT_EQ(d.Create("C:\\data.bin", file), 0);
  d.Close(file);
  EXPECT_EQ(ReadHost("c/DATA.BIN"), "");
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"DATA.BIN"});
}

TEST_F(DosFiles, OpenErrors) {
  MakeHostDir("c/dir");
  ASSERT_EQ(symlink("missing", Host("c/dangling").c_str()), 0);
  // Opening a FIFO for reading normally waits for a writer. There is none here, so a blocking open
  // would hang the whole test run.
  ASSERT_EQ(mkfifo(Host("c/fifo").c_str(), 0666), 0);
  Dos& d = MakeDos();
  DosFile file;
  // A missing last name is "file not found", while a missing directory before it is "path not
  // found", as the next check shows.
  EXPECT_EQ(d.Open("C:\\NONE.TXT", OpenMode::Read, file), DosError::FileNotFound);
  EXPECT_EQ(d.Open("C:\\NODIR\\NONE.TXT", OpenMode::Read, file), DosError::PathNotFound);
  EXPECT_EQ(d.Open("C:\\DIR", OpenMode::Read, file), DosError::AccessDenied);
  EXPECT_EQ(d.Open("C:\\DANGLING", OpenMode::Read, file), DosError::FileNotFound);
  EXPECT_EQ(d.Open("C:\\FIFO", OpenMode::Read, file), DosError::AccessDenied);  // never blocks
  EXPECT_EQ(d.Create("C:\\DIR", file), DosError::AccessDenied);
  EXPECT_EQ(d.Create("C:\\NODIR\\NEW.TXT", file), DosError::PathNotFound);
  // None of the failed calls may leave the handle open.
  EXPECT_FALSE(file.IsOpen());
}

// Each open mode gives the access it names, and a file's bytes come whole in one read although
// the descriptor was opened without blocking (so that a FIFO cannot hang the open).
TEST_F(DosFiles, OpenedFilesHaveTheirAccessAndReadWhole) {
  // Large enough that a read which returns only part of the data would show up in the count.
  const std::string bytes(200000, 'x');
  WriteHost("c/DATA.BIN", bytes);
  Dos& d = MakeDos();
  struct Case {
    OpenMode mode;
    int access;
  } cases[] = {
      {OpenMode::Read, O_RDONLY}, {OpenMode::Write, O_WRONLY}, {OpenMode::ReadWrite, O_RDWR}};
  for (const Case& c : cases) {
    DosFile file;
    ASSERT_EQ(d.Open("C:\\DATA.BIN", c.mode, file), 0);
    // F_GETFL also returns status flags, so the access mode has to be masked out before it is
    // compared.
    EXPECT_EQ(fcntl(file.fd, F_GETFL) & O_ACCMODE, c.access);
    d.Close(file);
  }
  DosFile file;
  ASSERT_EQ(d.Open("C:\\DATA.BIN", OpenMode::Read, file), 0);
  std::string got(bytes.size(), '\0');
  std::size_t count = 0;
  ASSERT_EQ(d.Read(file, got.data(), got.size(), count), 0);
  EXPECT_EQ(count, bytes.size());
  d.Close(file);
  DosFile made;
  ASSERT_EQ(d.Create("C:\\NEW.BIN", made), 0);
  // Create gives access for both reading and writing.
  EXPECT_EQ(fcntl(made.fd, F_GETFL) & O_ACCMODE, O_RDWR);
  d.Close(made);
}

// A handle tells the time its file had when it was opened, as on DOS, until it writes to the
// file: then the file's new time.
TEST_F(DosFiles, AHandleKeepsTheTimeFromItsOpenUntilItWrites) {
  WriteHost("c/OLD.TXT", "old");
  auto setHostTime = [&](time_t seconds) {
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time that the test sets.
    struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Host("c/OLD.TXT").c_str(), times, 0), 0);
  };
  setHostTime(1000000000);
  Dos& d = MakeDos();
  DosFile file;
  ASSERT_EQ(d.Open("C:\\OLD.TXT", OpenMode::ReadWrite, file), 0);
  // Changes the file behind the open handle, so the time remembered at the open and the time on
  // the host now differ.
  setHostTime(1100000000);
  FileTime time;
  ASSERT_EQ(d.GetFTime(file, time), 0);
  EXPECT_EQ(time.seconds, 1000000000);
  std::size_t written = 0;
  ASSERT_EQ(d.Write(file, "new", 3, written), 0);
  ASSERT_EQ(d.GetFTime(file, time), 0);
  // The write stamps the file with the current clock, which is later than both times set by hand.
  EXPECT_GT(time.seconds, 1100000000);
  d.Close(file);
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
  // Read after the Close, so it also shows that closing does not replace the time that was set.
  struct stat status;
  ASSERT_EQ(stat(Host("c/T.TXT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(status.st_mtim.tv_nsec, 123456789);
}

TEST(DosTime, PackedInLocalTimeWithinTheDosRange) {
  const char* saved = getenv("TZ");
  // Copied because the setenv that follows may invalidate the pointer getenv returned.
  std::string savedValue = saved ? saved : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 2000-01-02 03:04:06: day 2 of month 1 of 1980+20; 3:04 and 6/2 seconds.
  EXPECT_EQ(PackDosTime({946782246, 999}),
            (20u << 9 | 1u << 5 | 2u) << 16 | (3u << 11 | 4u << 5 | 3u));
  // Seconds are stored halved, so 6 and 7 both become 3.
  EXPECT_EQ(PackDosTime({946782247, 0}), PackDosTime({946782246, 0}));  // two-second steps
  // A time before the range becomes its first day, 1980-01-01 at midnight.
  EXPECT_EQ(PackDosTime({0, 0}), (0u << 9 | 1u << 5 | 1u) << 16);       // before 1980
  // The top 7 bits hold the year since 1980, and 127 is the largest value they can take: 1980 +
  // 127 = 2107.
  EXPECT_EQ(PackDosTime({5000000000000, 0}) >> 25, 127u);               // after 2107
  if (saved)
    setenv("TZ", savedValue.c_str(), 1);
  else
    unsetenv("TZ");
  // The C library keeps the zone it last read, so the restored TZ takes effect for certain only
  // after this call.
  tzset();
}

TEST_F(DosFiles, Erase) {
  MakeHostDir("c/dir");
  WriteHost("c/dir/New.txt", "data");
  Dos& d = MakeDos();
  EXPECT_EQ(d.Erase("C:\\DIR"), DosError::AccessDenied);
  EXPECT_EQ(d.Erase("C:\\NONE"), DosError::FileNotFound);
  // Both the directory and the file name are given in another case than on the host.
  ASSERT_EQ(d.Erase("c:\\dir\\new.txt"), 0);
  EXPECT_TRUE(HostNames("c/dir").empty());
}

TEST_F(DosFiles, DirectoriesMade) {
  Dos& d = MakeDos();
  ASSERT_EQ(d.MkDir("C:\\Install"), 0);
  // The existing "Install" is found under another case, so no second directory is made beside it.
  EXPECT_EQ(d.MkDir("C:\\INSTALL"), DosError::AccessDenied);
  EXPECT_EQ(d.MkDir("C:\\NONE\\SUB"), DosError::PathNotFound);
  ASSERT_EQ(d.MkDir("C:\\INSTALL\\SUB"), 0);
  ASSERT_EQ(d.ChDir("C:\\INSTALL\\SUB"), 0);
  // The directory keeps the case from its first MkDir, while SUB was made through a path in
  // capitals.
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
  // The handle is valid and open for reading; the time is refused because of the kind of drive.
  EXPECT_EQ(d.SetFTime(file, {0, 0}), DosError::AccessDenied);
  d.Close(file);
  // The refused calls must leave no trace: no new name and, by the next check, the old contents.
  EXPECT_EQ(HostNames("cd"), (std::vector<std::string>{"dir", "file.txt"}));
  EXPECT_EQ(ReadHost("cd/file.txt"), "disc");
}

TEST_F(DosFiles, ReplaceFileSwapsInTheNewContentsKeepingModeAndAttributes) {
  WriteHost("c/Vor_Dif.Inf", "old line");
  chmod(Host("c/Vor_Dif.Inf").c_str(), 0640);
  // The length 4 stores the text without a terminating zero.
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
  // 0x22 is Archive (0x20) plus Hidden (0x02), so the stored attribute was carried over to the new
  // file.
  EXPECT_EQ(attr, DosAttr::Archive | DosAttr::Hidden);
  // A target that does not exist is simply created.
  ASSERT_EQ(d.ReplaceFile("C:\\NEW.INF", "fresh"), 0);
  EXPECT_EQ(ReadHost("c/NEW.INF"), "fresh");
  MakeHostDir("c/dir");
  EXPECT_EQ(d.ReplaceFile("C:\\DIR", "x"), DosError::AccessDenied);
  EXPECT_EQ(d.ReplaceFile("C:\\NODIR\\X", "x"), DosError::PathNotFound);
  // Capitals sort before small letters here. The list also shows that neither the successful nor
  // the failed calls left a temporary file.
  EXPECT_EQ(HostNames("c"), (std::vector<std::string>{"NEW.INF", "Vor_Dif.Inf", "dir"}));
}

TEST_F(DosFiles, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
  WriteHost("c/vor_dif.inf", "old line");
  Dos& d = MakeDos();
  // A file size limit makes the write of the new contents fail part way.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing beyond the limit raises SIGXFSZ, which would end the process by default. Ignored, it
  // lets the write fail with EFBIG instead.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  // Only the soft limit is lowered, since an ordinary user could not raise a lowered hard limit
  // again.
  limit.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  int result = d.ReplaceFile("C:\\VOR_DIF.INF", "a line longer than four bytes");
  // Limit and signal are put back before any check, because the limit applies to all files this
  // process writes, including a log of the test output.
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
  // "line one" and its CR LF take 10 bytes. The block read must go on at offset 10 even if
  // ReadLine fetched more than the line, and the write that follows must land at offset 12.
  ASSERT_EQ(d.ReadLine(file, line), 0);
  char buffer[16];
  std::size_t got = 0;
  ASSERT_EQ(d.Read(file, buffer, 2, got), 0);
  EXPECT_EQ(std::string(buffer, got), "re");
  ASSERT_EQ(d.Write(file, "ST", 2, got), 0);
  d.Close(file);
  EXPECT_EQ(ReadHost("c/mixed.txt"), "line one\r\nreST");
}

namespace {

// Runs `work` in a child process as an ordinary user (nobody when the tests run as root, whom no
// permission stops) and gives its exit status, or -1.
template <typename Work>
int RunAsOrdinaryUser(Work work) {
  const pid_t child = fork();
  if (child == 0) {
    // The group has to change first, because after setuid the process no longer has the right to
    // do it. Status 99 marks a failure to switch user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    // _exit skips the exit handlers and the stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    _exit(work());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

// Each case makes a rename unsuitable: the directory takes no new file, the new file would get
// another owner, or a second link would keep the old contents. ReplaceFile must then succeed by
// writing into the existing file.
TEST_F(DosFiles, ReplaceFileWritesInPlaceWhereANewFileCouldNotStandInForTheOld) {
  // The same number that RunAsOrdinaryUser switches to, so the file in "locked" belongs to the
  // user that writes it.
  const uid_t user = geteuid() == 0 ? 65534 : geteuid();
  const gid_t group = geteuid() == 0 ? 65534 : getegid();
  // A writable file in a directory the user cannot write.
  MakeHostDir("c/locked");
  WriteHost("c/locked/vor_dif.inf", "old line");
  ASSERT_EQ(chown(Host("c/locked/vor_dif.inf").c_str(), user, group), 0);
  ASSERT_EQ(chmod(Host("c/locked").c_str(), 0555), 0);
  // A file of root's that anyone may write, in a directory anyone may write.
  MakeHostDir("c/shared");
  ASSERT_EQ(chmod(Host("c/shared").c_str(), 0777), 0);
  WriteHost("c/shared/vor_dif.inf", "old line");
  ASSERT_EQ(chmod(Host("c/shared/vor_dif.inf").c_str(), 0666), 0);
  // A file with a second name.
  MakeHostDir("c/linked");
  WriteHost("c/linked/vor_dif.inf", "old line");
  ASSERT_EQ(link(Host("c/linked/vor_dif.inf").c_str(), Host("c/other.txt").c_str()), 0);
  // The other user must be able to pass through the top directory to reach the files at all.
  ASSERT_EQ(chmod(top_.c_str(), 0755), 0);

  struct Case {
    std::string directory;
    bool asOrdinaryUser;
  };
  std::vector<Case> cases = {{"locked", true}, {"linked", false}};
  if (geteuid() == 0) cases.push_back({"shared", true});  // another owner needs two users
  for (const Case& c : cases) {
    const std::string file = "c/" + c.directory + "/vor_dif.inf";
    struct stat before {};
    ASSERT_EQ(stat(Host(file).c_str(), &before), 0);
    const std::string dosPath = "C:\\" + c.directory + "\\VOR_DIF.INF";
    // Builds its own Dos, so that in the child the layer is created after the change of user. The
    // DOS error becomes the child's exit status.
    auto replace = [&] {
      Dos d({Drive{'C', Host("c"), DriveKind::Fixed}});
      return d.ReplaceFile(dosPath, "new line");
    };
    const int result = c.asOrdinaryUser ? RunAsOrdinaryUser(replace) : replace();
    EXPECT_EQ(result, 0) << c.directory;
    EXPECT_EQ(ReadHost(file), "new line") << c.directory;
    struct stat after {};
    ASSERT_EQ(stat(Host(file).c_str(), &after), 0);
    // The same inode shows that the old file was written in place; a rename would have brought in
    // a new one.
    EXPECT_EQ(after.st_ino, before.st_ino) << c.directory;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.directory;
    EXPECT_EQ(after.st_gid, before.st_gid) << c.directory;
    EXPECT_EQ(HostNames("c/" + c.directory), std::vector<std::string>{"vor_dif.inf"});
  }
  EXPECT_EQ(ReadHost("c/other.txt"), "new line");  // the other name sees the new line
  // Gives the directory its write permission back, without which an ordinary user could not delete
  // the file in it.
  chmod(Host("c/locked").c_str(), 0755);
}

TEST_F(DosFiles, StaleTemporaryFilesOfProcessesThatAreGoneAreRemoved) {
  // The child exits at once and is waited for, which gives a process number that no longer belongs
  // to a running process.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  // The process number stands in hexadecimal right after ".vor-"; it decides whether a file counts
  // as stale.
  auto name = [](pid_t pid) {
    char text[64];
    std::snprintf(text, sizeof text, ".vor-%x-1-abc", static_cast<unsigned>(pid));
    return std::string(text);
  };
  const std::string stale = name(gone), ours = name(getpid()), living = name(getppid());
  // Only the first name qualifies. The others belong to this process or its parent, which still
  // run, have no hexadecimal number, lack the leading dot or are ordinary files.
  for (const std::string& file : {stale, ours, living, std::string(".vor-zz-1-1"),
                                  std::string("vor-1-1-1"), std::string("keep.txt")})
    WriteHost("c/" + file, "x");
  MakeHostDir("c/" + name(gone) + "d");  // only regular files are removed
  Dos& d = MakeDos();
  ASSERT_EQ(d.RemoveStaleTemporaryFiles("C:"), 0);
  std::vector<std::string> expected = {living,        ours,       name(gone) + "d",
                                       ".vor-zz-1-1", "keep.txt", "vor-1-1-1"};
  // HostNames gives its names in sorted order, so the expected list is sorted the same way.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(HostNames("c"), expected);
  EXPECT_EQ(d.RemoveStaleTemporaryFiles("C:\\NODIR"), DosError::PathNotFound);
}

// Copying one file's bytes, date, time and attributes, on real scratch drives: C: a fixed source,
// D: a CD-ROM source and E: the fixed target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "setup/transfer.h"
#include "support/stepping_clock.h"
#include "support/test_machine.h"

namespace {

TestMachineOptions CopyDrives() {
  TestMachineOptions options;
  options.extraDrives = {{'D', DriveKind::Cdrom}, {'E', DriveKind::Fixed}};
  return options;
}

struct Transfer : ::testing::Test {
  TestMachine m{CopyDrives()};
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(CopyBlockSize);

  CopyResult Copy(std::string_view source, std::string_view target, bool cdrom = false) {
    return TransferFile(m.cx, source, target, cdrom, buffer);
  }
  std::uint8_t Attr(std::string_view path) {
    std::uint8_t attr = 0xFF;
    EXPECT_EQ(m.pc.dos.GetFAttr(path, attr), 0) << path;
    return attr;
  }
  timespec ModifiedAt(const std::string& host) {
    struct stat status {};
    EXPECT_EQ(stat(host.c_str(), &status), 0) << host;
    return status.st_mtim;
  }
  // The names in a drive's root.
  std::vector<std::string> Entries(char drive) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m.DriveRoot(drive)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void SetModified(const std::string& host, timespec when) {
    timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
  }
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

// Contents, time and attributes arrive; the source keeps its own attributes.
TEST_F(Transfer, CarriesBytesTimeAndAttributes) {
  struct Case {
    const char* name;
    char drive;
    std::uint8_t sourceAttr;  // set on a fixed source; a CD-ROM file reads as read-only
    std::size_t size;
    std::uint8_t targetAttr;
  } cases[] = {
      {"PLAIN.TXT", 'C', DosAttr::Archive, 100, DosAttr::Archive},
      {"EMPTY.DAT", 'C', DosAttr::Archive, 0, DosAttr::Archive},
      {"READONLY.TXT", 'C', DosAttr::ReadOnly | DosAttr::Archive, 5000,
       DosAttr::ReadOnly | DosAttr::Archive},
      {"RSA.SYS", 'C', DosAttr::ReadOnly | DosAttr::System | DosAttr::Archive, 10,
       DosAttr::ReadOnly | DosAttr::System | DosAttr::Archive},
      {"NOARCH.TXT", 'C', 0, 10, 0},
      {"BIG.BIN", 'C', DosAttr::Archive, 3 * CopyBlockSize + 17, DosAttr::Archive},
      {"FROMCD.EXE", 'D', 0, CopyBlockSize, DosAttr::Archive},
  };
  const timespec when{1000000000, 123456789};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string contents = Pattern(c.size);
    m.WriteFile(c.name, contents, c.drive);
    SetModified(m.HostPath(c.name, c.drive), when);
    std::string source = std::string(1, c.drive) + ":\\" + c.name;
    std::string target = std::string("E:\\") + c.name;
    if (c.drive == 'C') {
      ASSERT_EQ(m.pc.dos.SetFAttr(source, c.sourceAttr), 0);
    }
    std::uint8_t before = Attr(source);

    EXPECT_EQ(Copy(source, target, c.drive == 'D'), CopyResult::Copied);
    EXPECT_EQ(m.ReadFile(c.name, 'E'), contents);
    EXPECT_EQ(Attr(target), c.targetAttr);
    EXPECT_EQ(Attr(source), before);
    timespec copied = ModifiedAt(m.HostPath(c.name, 'E'));
    EXPECT_EQ(copied.tv_sec, when.tv_sec);
    EXPECT_EQ(copied.tv_nsec, when.tv_nsec);
  }
}

// Nothing that fails is left behind, and an existing target stays exactly as it was: the copy
// takes its place only once complete.
TEST_F(Transfer, AFailedCopyLeavesTheOldTargetAsItWas) {
  m.WriteFile("A.TXT", "abc");
  EXPECT_EQ(Copy("C:\\GONE.TXT", "E:\\GONE.TXT"), CopyResult::OpenFailed);
  EXPECT_FALSE(std::filesystem::exists(m.HostPath("GONE.TXT", 'E')));
  EXPECT_EQ(Copy("C:\\A.TXT", "E:\\NODIR\\A.TXT"), CopyResult::CreateFailed);
  m.WriteFile("KEPT.TXT", "the installed file", 'E');
  TransferDetails details;
  EXPECT_EQ(TransferFile(m.cx, "C:\\GONE.TXT", "E:\\KEPT.TXT", false, buffer, &details),
            CopyResult::OpenFailed);
  EXPECT_EQ(details.error, DosError::FileNotFound);
  EXPECT_EQ(m.ReadFile("KEPT.TXT", 'E'), "the installed file");
  EXPECT_EQ(Entries('E'), (std::vector<std::string>{"KEPT.TXT"}));
}

// A file another program makes under the new name while the copy is written is not replaced:
// nobody was asked about it.
TEST_F(Transfer, AFileMadeMeanwhileUnderTheNewNameIsKept) {
  m.WriteFile("NEW.TXT", Pattern(2 * CopyBlockSize));
  TransferDetails details;
  bool made = false;
  details.progress = [&](std::int64_t, std::int64_t) {
    if (!std::exchange(made, true)) m.WriteFile("NEW.TXT", "theirs", 'E');
  };
  EXPECT_NE(TransferFile(m.cx, "C:\\NEW.TXT", "E:\\NEW.TXT", false, buffer, &details),
            CopyResult::Copied);
  EXPECT_NE(details.error, 0);
  EXPECT_EQ(m.ReadFile("NEW.TXT", 'E'), "theirs");
  EXPECT_EQ(Entries('E'), (std::vector<std::string>{"NEW.TXT"}));
}

// A read-only target, once the caller has agreed to replace it, is replaced whole.
TEST_F(Transfer, AReadOnlyTargetIsReplacedWhole) {
  m.WriteFile("A.TXT", "new");
  m.WriteFile("A.TXT", "old", 'E');
  ASSERT_EQ(m.pc.dos.SetFAttr("E:\\A.TXT", DosAttr::ReadOnly), 0);
  EXPECT_EQ(Copy("C:\\A.TXT", "E:\\A.TXT"), CopyResult::Copied);
  EXPECT_EQ(m.ReadFile("A.TXT", 'E'), "new");
  EXPECT_EQ(Attr("E:\\A.TXT"), DosAttr::Archive);
  EXPECT_EQ(Entries('E'), (std::vector<std::string>{"A.TXT"}));
}

// A target that cannot take every byte (the file size limit stands in for a full disk) is not
// left truncated under the name of a complete copy, and a file it was to replace stays whole.
TEST_F(Transfer, AnIncompleteCopyLeavesNoTarget) {
  m.WriteFile("BIG.BIN", Pattern(2 * CopyBlockSize + 5));
  m.WriteFile("OLD.BIN", Pattern(2 * CopyBlockSize + 5));
  m.WriteFile("OLD.BIN", "the old one", 'E');
  m.WriteFile("SMALL.TXT", "fits");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = CopyBlockSize + 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  CopyResult big = Copy("C:\\BIG.BIN", "E:\\BIG.BIN");
  CopyResult old = Copy("C:\\OLD.BIN", "E:\\OLD.BIN");
  CopyResult small = Copy("C:\\SMALL.TXT", "E:\\SMALL.TXT");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(big, CopyResult::Incomplete);
  EXPECT_EQ(old, CopyResult::Incomplete);
  EXPECT_EQ(small, CopyResult::Copied);
  EXPECT_EQ(m.ReadFile("OLD.BIN", 'E'), "the old one");
  EXPECT_EQ(m.ReadFile("SMALL.TXT", 'E'), "fits");
  EXPECT_EQ(Entries('E'), (std::vector<std::string>{"OLD.BIN", "SMALL.TXT"}));
}

// Permission bits as a copy that keeps them: group and others never more than the source, the
// owner reading and writing unless the file is read-only, no set-id bits; from a CD-ROM the
// copy is writable.
TEST_F(Transfer, PermissionsAreNeverWiderThanTheSource) {
  struct Case {
    const char* name;
    char drive;
    mode_t source, copy;
  } cases[] = {
      {"PRIVATE.TXT", 'C', 0600, 0600},   {"GROUP.SH", 'C', 0750, 0750},
      {"SETID.BIN", 'C', 06755, 0755},    {"READONLY.TXT", 'C', 0444, 0444},
      {"OWNERONLY.TXT", 'C', 0400, 0400}, {"CD.TXT", 'D', 0444, 0644},
      {"CDPRIV.TXT", 'D', 0500, 0700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.WriteFile(c.name, c.name, c.drive);
    ASSERT_EQ(chmod(m.HostPath(c.name, c.drive).c_str(), c.source), 0);
    std::string source = std::string(1, c.drive) + ":\\" + c.name;
    ASSERT_EQ(Copy(source, std::string("E:\\") + c.name, c.drive == 'D'), CopyResult::Copied);
    struct stat status {};
    ASSERT_EQ(stat(m.HostPath(c.name, 'E').c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.copy) << std::oct << (status.st_mode & 07777);
  }
}

// A file with holes keeps them: its copy takes no more of the disk than the source.
TEST_F(Transfer, HolesStayHoles) {
  constexpr off_t Size = 16 << 20;
  const std::string data = Pattern(5000);
  for (const char* name : {"SPARSE.IMG", "TAILHOLE.IMG"}) {
    SCOPED_TRACE(name);
    std::string host = m.HostPath(name);
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, data.data(), data.size(), 0), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(pwrite(fd, data.data(), data.size(), Size / 2), static_cast<ssize_t>(data.size()));
    if (std::string_view(name) == "SPARSE.IMG") {
      ASSERT_EQ(pwrite(fd, data.data(), data.size(), Size - 5000), 5000);
    } else {
      ASSERT_EQ(ftruncate(fd, Size), 0);
    }
    close(fd);
    struct stat source {
    }, copy{};
    ASSERT_EQ(stat(host.c_str(), &source), 0);
    if (source.st_blocks * 512 >= Size) GTEST_SKIP() << "this file system keeps no holes";

    ASSERT_EQ(Copy(std::string("C:\\") + name, std::string("E:\\") + name), CopyResult::Copied);
    ASSERT_EQ(stat(m.HostPath(name, 'E').c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, Size);
    EXPECT_LE(copy.st_blocks, source.st_blocks + 64);
    EXPECT_TRUE(m.ReadFile(name, 'E') == m.ReadFile(name));
  }
}

// Killed at any moment of a copy, over an existing file or onto a new name, the target is the old
// file (or none) or the new one, whole; what the killed run left is removed by the next.
TEST_F(Transfer, AKillAtAnyMomentLeavesTheOldFileOrTheNew) {
  const std::string fresh = Pattern(3 * CopyBlockSize + 11), old = "the installed version";
  m.WriteFile("VOR.EXE", fresh);
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over an existing file" : "onto a new name");
    int killedBefore = 0;
    bool completed = false;
    for (int killAt = 1; !completed && killAt < 100; ++killAt) {
      SCOPED_TRACE(killAt);
      std::filesystem::remove(m.HostPath("VOR.EXE", 'E'));
      if (existing) m.WriteFile("VOR.EXE", old, 'E');
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int calls = 0;
        m.pc.dos.SetHostCallHook([&calls, killAt] {
          if (++calls == killAt) raise(SIGKILL);
        });
        Copy("C:\\VOR.EXE", "E:\\VOR.EXE");
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      completed = WIFEXITED(status);
      const bool there = std::filesystem::exists(m.HostPath("VOR.EXE", 'E'));
      std::string target = m.ReadFile("VOR.EXE", 'E');
      if (target != fresh) {
        ASSERT_FALSE(completed);
        ASSERT_EQ(there, existing);
        if (existing) {
          ASSERT_EQ(target, old);
        }
        ++killedBefore;
      }
      ASSERT_EQ(m.pc.dos.RemoveStaleTemporaryFiles("E:\\"), 0);
      EXPECT_EQ(Entries('E'),
                there ? std::vector<std::string>{"VOR.EXE"} : std::vector<std::string>{});
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(killedBefore, 3);  // killed while the copy was made: before, during and after blocks
    EXPECT_EQ(m.ReadFile("VOR.EXE", 'E'), fresh);
  }
}

// A large copy shows the screen now and then while it works: not never, not after every block.
TEST_F(Transfer, PresentsTheScreenWhileALargeFileCopies) {
  constexpr std::size_t Blocks = 64;
  m.WriteFile("HUGE.BIN", Pattern(Blocks * CopyBlockSize));
  SteppingClock clock(5);  // as if every block took 5 ms
  Pc pc(m.console, clock, m.pc.machineSettings);
  Context cx(pc);
  pc.dos.ChDir("C:\\");
  int before = m.console.Frames();
  ASSERT_EQ(TransferFile(cx, "C:\\HUGE.BIN", "E:\\HUGE.BIN", false, buffer), CopyResult::Copied);
  int frames = m.console.Frames() - before;
  EXPECT_GT(frames, 2);
  EXPECT_LT(frames, static_cast<int>(Blocks) / 2);
}

}  // namespace

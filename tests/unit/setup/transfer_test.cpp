// Copying one file's bytes, date, time and attributes, on real scratch drives: C: a fixed source,
// D: a CD-ROM source and E: the fixed target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "setup/transfer.h"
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

TEST_F(Transfer, MissingSourceOrUncreatableTargetWriteNothing) {
  m.WriteFile("A.TXT", "abc");
  EXPECT_EQ(Copy("C:\\GONE.TXT", "E:\\GONE.TXT"), CopyResult::OpenFailed);
  EXPECT_FALSE(std::filesystem::exists(m.HostPath("GONE.TXT", 'E')));
  EXPECT_EQ(Copy("C:\\A.TXT", "E:\\NODIR\\A.TXT"), CopyResult::CreateFailed);
  // A read-only file of the target's name is not replaced behind the caller's back.
  m.WriteFile("A.TXT", "old", 'E');
  ASSERT_EQ(m.pc.dos.SetFAttr("E:\\A.TXT", DosAttr::ReadOnly), 0);
  EXPECT_EQ(Copy("C:\\A.TXT", "E:\\A.TXT"), CopyResult::CreateFailed);
  EXPECT_EQ(m.ReadFile("A.TXT", 'E'), "old");
}

// A target that cannot take every byte (the file size limit stands in for a full disk) is removed
// rather than left truncated under the name of a complete copy.
TEST_F(Transfer, AnIncompleteCopyLeavesNoTarget) {
  m.WriteFile("BIG.BIN", Pattern(2 * CopyBlockSize + 5));
  m.WriteFile("SMALL.TXT", "fits");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = CopyBlockSize + 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  CopyResult big = Copy("C:\\BIG.BIN", "E:\\BIG.BIN");
  CopyResult small = Copy("C:\\SMALL.TXT", "E:\\SMALL.TXT");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(big, CopyResult::Incomplete);
  EXPECT_FALSE(std::filesystem::exists(m.HostPath("BIG.BIN", 'E')));
  EXPECT_EQ(small, CopyResult::Copied);
  EXPECT_EQ(m.ReadFile("SMALL.TXT", 'E'), "fits");
}

// A clock that moves 5 ms each time it is read, as if every block took that long.
class BusyClock final : public Clock {
 public:
  TimeOfDay Now() override { return TimeOfDay{12, 0, 0, 0}; }
  std::uint64_t MonotonicMs() override { return ms_ += 5; }
  void Sleep(int milliseconds) override { ms_ += static_cast<std::uint64_t>(milliseconds); }

 private:
  std::uint64_t ms_ = 0;
};

// A large copy shows the screen now and then while it works: not never, not after every block.
TEST_F(Transfer, PresentsTheScreenWhileALargeFileCopies) {
  constexpr std::size_t Blocks = 64;
  m.WriteFile("HUGE.BIN", Pattern(Blocks * CopyBlockSize));
  BusyClock clock;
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

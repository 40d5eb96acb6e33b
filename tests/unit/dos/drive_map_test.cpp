/*
 * Tests how drive letters get their host directories and what the DOS layer and the CD-ROM calls
 * then answer for each kind of drive. The parsers of the drive setting, the mount list and the
 * password text are fed literal strings, while the fixture tests build a Dos over temporary
 * directories and compare its error codes and registers. The last test goes through the process
 * environment, which it saves and puts back. Two tests depend on the host: the default map is
 * compared with HOME, and the mount point test mounts a tmpfs when it runs as root.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/quoted_setting.h"
#include "platform/dos/mount_table.h"
#include "platform/dos/passwd_home.h"
#include "platform/pc/cdrom.h"
#include "platform/pc/memory_budget.h"
#include "platform/pc/pc.h"
#include "unit/dos/fixture.h"

#include <sys/mount.h>

using DosDriveMap = DosFixture;

// Without HOME the home drive comes from the password file: the line of the user's own id, a
// number compared whole, its sixth field.
TEST(PasswdHome, TheUsersOwnLineGivesItsHome) {
  // The comment line and "short" carry 1000 in their third field but have no sixth, and both stand
  // before bob, so a search that stopped at the first matching id would find no home. The id of
  // ann begins with bob's, and bob2 repeats it: the first complete line wins. The last line has no
  // newline.
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/bash\n"
      "# a comment:x:1000\n"
      "short:x:1000\n"
      "ann:x:10000:10000:Ann:/home/ann:/bin/sh\n"
      "bob:x:1000:1000:Bob, Room 1:/home/bob:/bin/sh\n"
      "bob2:x:1000:1000::/elsewhere:/bin/sh";
  // The ids 100 and 1 are only beginnings of ids in the text, so they match no line and give an
  // empty home, the same answer as for an empty text.
  const struct {
    uid_t uid;
    const char* home;
  } cases[] = {{0, "/root"}, {1000, "/home/bob"}, {10000, "/home/ann"}, {100, ""}, {1, ""}};
  for (const auto& c : cases) EXPECT_EQ(HomeInPasswd(passwd, c.uid), c.home) << c.uid;
  EXPECT_EQ(HomeInPasswd("", 0), "");
  EXPECT_EQ(HomeInPasswd("nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin", 65534),
            "/nonexistent");
}

TEST_F(DosDriveMap, ParsesLettersDirectoriesAndKinds) {
  MakeHostDir("cd");
  MakeHostDir("net");
  std::filesystem::create_directory_symlink(Host("c"), Host("link"));
  std::string error;
  // D is given before C, yet the result is ordered by letter. The value also shows what is
  // accepted: a small letter, a symbolic link, a trailing slash, a drive without a kind (which
  // becomes Fixed) and a semicolon after the last item.
  auto drives = ParseDriveMap(
      "d=" + Host("cd") + ":cdrom;C=" + Host("link") + "/;N=" + Host("net") + ":network;", error);
  ASSERT_TRUE(drives) << error;
  ASSERT_EQ(drives->size(), 3u);
  EXPECT_EQ((*drives)[0].letter, 'C');
  EXPECT_EQ((*drives)[0].root, Host("c"));  // resolved, without trailing slash
  EXPECT_EQ((*drives)[0].kind, DriveKind::Fixed);
  EXPECT_EQ((*drives)[1].letter, 'D');
  EXPECT_EQ((*drives)[1].kind, DriveKind::Cdrom);
  EXPECT_EQ((*drives)[2].kind, DriveKind::Network);
}

TEST_F(DosDriveMap, BadValuesAreErrorsNamingTheSetting) {
  WriteHost("file", "");
  const std::string c = Host("c");
  // An empty text and a lone semicolon both fail because they map no drive. "C=...;c=..." fails as
  // a duplicate, since letters count the same in either case.
  const std::vector<std::string> values = {"",
                                           ";",
                                           "C" + c,
                                           "C:" + c,
                                           "1=" + c,
                                           "C=" + c + ";c=" + c,
                                           "C=relative/dir",
                                           "C=" + Host("none"),
                                           "C=" + Host("file"),
                                           "C=" + c + ":floppy"};
  for (const std::string& value : values) {
    std::string error;
    EXPECT_FALSE(ParseDriveMap(value, error)) << value;
    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for the prefix.
    EXPECT_EQ(error.rfind("VOR_DRIVES: ", 0), 0u) << value << " -> " << error;
  }
}

TEST_F(DosDriveMap, MessagesNameTheKindAndCutLongValues) {
  const std::string c = Host("c");
  MakeHostDir("with:colon");
  std::string error;
  EXPECT_FALSE(ParseDriveMap("C=" + c + ":floppy", error));
  EXPECT_NE(error.find("drive C: has the unknown kind \"floppy\""), std::string::npos) << error;
  // A colon that is part of an existing directory's name is no kind.
  auto drives = ParseDriveMap("C=" + Host("with:colon"), error);
  ASSERT_TRUE(drives) << error;
  EXPECT_EQ(drives->front().root, Host("with:colon"));
  // The "C" and 100000 letters make the 100001 characters that the message must report, while the
  // message itself stays below 200.
  const std::string huge = "C" + std::string(100000, 'x');
  EXPECT_FALSE(ParseDriveMap(huge, error));
  EXPECT_LT(error.size(), 200u);
  EXPECT_NE(error.find("(100001 characters)"), std::string::npos) << error;
}

TEST(DosSettings, QuotedValuesShowTheirControlBytesEscaped) {
  struct Case {
    const char* value;
    const char* quoted;
  } cases[] = {
      {"plain", "\"plain\""},
      {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},  // printable UTF-8 stays
      {"\x1b]2;x\a\t\r\n\b", "\"\\e]2;x\\a\\t\\r\\n\\b\""},
      {"\x7f\x01\xC2\x9B\xE9", "\"\\x7F\\x01\\xC2\\x9B\\xE9\""},  // C1 controls, Latin-1
      {"say \"\\e\"", "\"say \\\"\\\\e\\\"\""},                   // the escape's own characters
  };
  // The quote and the backslash have to be escaped too, or the output would be ambiguous: an
  // escape byte shows as \e, while a value that really contains a backslash and an e shows as \\e.
  for (const Case& c : cases) EXPECT_EQ(QuotedSetting(c.value), c.quoted) << c.value;
}

TEST(DosDefaultDriveMap, AIsAFloppyWithoutAMediumHomeIsCAndTheRootIsZ) {
  auto drives = DefaultDriveMap();
  // This has to stop the test on failure, because front(), erase() and back() below need the
  // entries to exist.
  ASSERT_GE(drives.size(), 2u);
  EXPECT_EQ(drives.front().letter, 'A');
  EXPECT_EQ(drives.front().root, "");
  EXPECT_EQ(drives.front().kind, DriveKind::Removable);
  drives.erase(drives.begin());
  EXPECT_EQ(drives.back().letter, 'Z');
  EXPECT_EQ(drives.back().root, "/");
  // Nothing is claimed about C: when HOME is unset or names no directory. The expected root is
  // made canonical, so a HOME that leads through a symbolic link still compares equal.
  if (const char* home = getenv("HOME"); home && std::filesystem::is_directory(home)) {
    EXPECT_EQ(drives.front().letter, 'C');
    EXPECT_EQ(drives.front().root, std::filesystem::canonical(home).string());
  }
  // Between them the media: CD-ROM drives first, then removable ones.
  bool removableSeen = false;
  for (const auto& drive : drives) {
    if (drive.letter == 'C' || drive.letter == 'Z') continue;
    EXPECT_TRUE(drive.kind == DriveKind::Cdrom || drive.kind == DriveKind::Removable);
    if (drive.kind == DriveKind::Removable) removableSeen = true;
    // Once a removable drive has been seen, a CD-ROM drive after it fails: the kinds CD-ROM,
    // removable, CD-ROM would be caught at the third drive.
    if (removableSeen) {
      EXPECT_EQ(drive.kind, DriveKind::Removable) << drive.letter;
    }
  }
}

TEST(DosMountTable, ReadsMountInfoAndFindsTheMedia) {
  // Some lines have a "shared:" field before the lone dash and some have none, so the type has to
  // be found from the dash and not by counting fields. "\040" is an escaped space that the parser
  // must turn back into one. The garbage line must give no entry, which leaves 13.
  const std::string text =
      "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
      "31 22 7:0 / /mnt/iso ro,relatime shared:20 - iso9660 /dev/loop0 ro,nojoliet\n"
      "35 22 11:0 / /run/media/ann/DVD\\040ROM ro,nosuid shared:30 - udf /dev/sr0 ro\n"
      "36 22 8:17 / /run/media/ann/MY\\040STICK rw,nosuid shared:31 - vfat /dev/sdb1 rw\n"
      "37 22 8:33 / /mnt/backup rw shared:32 - ext4 /dev/sdc1 rw\n"
      "40 22 259:2 /home/ann/data /srv/data rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
      "41 22 8:17 /photos /srv/photos rw shared:31 - vfat /dev/sdb1 rw\n"
      "42 22 0:45 / /media/tmp rw - tmpfs tmpfs rw\n"
      "43 22 0:46 / /proc rw - proc proc rw\n"
      "44 22 0:50 / /media/nas rw - cifs //server/share rw\n"
      "45 22 0:51 / /media/ann/remote rw - fuse.sshfs ann@host: rw\n"
      "46 22 0:52 / /media/auto rw - autofs systemd-1 rw\n"
      "47 22 8:49 / /media/ann/NTFS\\040DISK rw - fuseblk /dev/sdd1 rw\n"
      "garbage line\n";
  auto mounts = ParseMountInfo(text);
  struct Expected {
    const char* device;
    const char* root;
    const char* mountPoint;
    const char* type;
    // Handed to ClassifyMount as its second argument. Being fixed in the table, it makes the
    // result independent of the devices of the host that runs the test.
    bool deviceRemovable;
    MountMedium medium;
  } expected[] = {
      {"259:2", "/", "/", "ext4", false, MountMedium::Other},
      {"7:0", "/", "/mnt/iso", "iso9660", false, MountMedium::Optical},  // an ISO loop mount
      {"11:0", "/", "/run/media/ann/DVD ROM", "udf", true, MountMedium::Optical},
      {"8:17", "/", "/run/media/ann/MY STICK", "vfat", true, MountMedium::Removable},
      {"8:33", "/", "/mnt/backup", "ext4", true, MountMedium::Removable},  // by the sysfs flag
      {"259:2", "/home/ann/data", "/srv/data", "ext4", false, MountMedium::Other},  // a bind mount
      {"8:17", "/photos", "/srv/photos", "vfat", true, MountMedium::Other},  // a part of the stick
      {"0:45", "/", "/media/tmp", "tmpfs", false, MountMedium::Removable},   // by its place
      {"0:46", "/", "/proc", "proc", false, MountMedium::Other},
      {"0:50", "/", "/media/nas", "cifs", false, MountMedium::Other},  // a network share
      {"0:51", "/", "/media/ann/remote", "fuse.sshfs", false, MountMedium::Other},
      {"0:52", "/", "/media/auto", "autofs", false, MountMedium::Other},
      {"8:49", "/", "/media/ann/NTFS DISK", "fuseblk", true, MountMedium::Removable},
  };
  // The loop indexes both lists with the same number, so a difference in length has to end the
  // test here.
  ASSERT_EQ(mounts.size(), std::size(expected));
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(mounts[i].device, e.device) << i;
    EXPECT_EQ(mounts[i].root, e.root) << i;
    EXPECT_EQ(mounts[i].mountPoint, e.mountPoint) << i;
    EXPECT_EQ(mounts[i].type, e.type) << i;
    // A root other than "/" means that only part of a file system is mounted, which outweighs the
    // removable flag: 8:17 is Removable at its own mount but Other at /srv/photos. The type can
    // outweigh the place as well: under /media a tmpfs counts as Removable, but cifs, fuse.sshfs
    // and autofs do not.
    EXPECT_EQ(ClassifyMount(mounts[i], e.deviceRemovable), e.medium) << e.mountPoint;
  }
  // /media itself and a name that only begins like it are no places of removable media.
  EXPECT_EQ(ClassifyMount({"0:47", "/", "/media", "tmpfs"}, false), MountMedium::Other);
  EXPECT_EQ(ClassifyMount({"0:48", "/", "/mediastore/x", "ext4"}, false), MountMedium::Other);
}

TEST_F(DosDriveMap, ARemovableDriveMayHaveNoDirectory) {
  std::string error;
  auto drives = ParseDriveMap("A=:removable;C=" + Host("c"), error);
  ASSERT_TRUE(drives) << error;
  ASSERT_EQ(drives->size(), 2u);
  EXPECT_EQ((*drives)[0].letter, 'A');
  // The root stays empty instead of being resolved to some host path; an empty root is what marks
  // a drive without a medium in the next test.
  EXPECT_EQ((*drives)[0].root, "");
  EXPECT_EQ((*drives)[0].kind, DriveKind::Removable);
  // Only the removable kind may leave its directory out.
  for (const char* value : {"A=:fixed", "A=:cdrom", "A=:network"})
    EXPECT_FALSE(ParseDriveMap(value, error)) << value;
}

// Every access to a drive without a medium answers "drive not ready"; the IOCTL, which asks the
// drive and not the medium, still says removable. The host working directory is never placed there.
TEST_F(DosDriveMap, ADriveWithoutAMediumIsNotReady) {
  // MakeDos adds C: in front and makes it current, so the check of CurrentDrive below shows that
  // the failed ChDir calls changed nothing.
  Dos& d = MakeDos({Drive{'A', "", DriveKind::Removable}});
  DosFile file;
  SearchRec search;
  std::uint8_t attr = 0;
  std::string host;
  EXPECT_EQ(d.ChDir("A:\\"), DosError::DriveNotReady);
  EXPECT_EQ(d.ChDir("A:"), DosError::DriveNotReady);
  EXPECT_EQ(d.Open("A:\\FILE.TXT", OpenMode::Read, file), DosError::DriveNotReady);
  EXPECT_EQ(d.Create("A:\\FILE.TXT", file), DosError::DriveNotReady);
  EXPECT_EQ(d.FindFirst("A:\\*.*", DosAttr::AnyFile, search), DosError::DriveNotReady);
  EXPECT_EQ(d.GetFAttr("A:\\", attr), DosError::DriveNotReady);
  EXPECT_EQ(d.MkDir("A:\\NEW"), DosError::DriveNotReady);
  EXPECT_EQ(d.ResolveHost("A:\\", host), DosError::DriveNotReady);
  EXPECT_EQ(d.CurrentDrive(), 2);  // still C:
  // Both start with values that the call must overwrite, so an Ioctl that left them alone would
  // fail the checks.
  std::uint16_t ax = 0xFFFF;
  bool carry = true;
  // Ioctl counts drives from 1 for A:, while CurrentDrive above counts from 0, where 2 is C:.
  d.Ioctl(0x4408, 1, ax, carry);
  EXPECT_FALSE(carry);
  EXPECT_EQ(ax, 0);  // removable
  // An empty root is a beginning of every host path, so a plain prefix comparison would wrongly
  // place C:'s directory on A:.
  EXPECT_FALSE(d.ToDosPath(Host("c")).value_or("").starts_with("A:"));
}

// A removable drive's directory that is an empty mount point has a medium only while something is
// mounted there; a directory with files in it stands for a disk of its own.
TEST_F(DosDriveMap, AnEmptyMountPointHasAMediumOnlyWhileSomethingIsMounted) {
  MakeHostDir("stick");
  MakeHostDir("disk");
  WriteHost("disk/file.txt", "x");
  // Both drives are removable and differ only in content: "stick" is empty and "disk" holds one
  // file, which is enough to make B: ready.
  Dos& d = MakeDos({Drive{'A', Host("stick"), DriveKind::Removable},
                    Drive{'B', Host("disk"), DriveKind::Removable}});
  SearchRec search;
  EXPECT_EQ(d.ChDir("A:\\"), DosError::DriveNotReady);
  EXPECT_EQ(d.FindFirst("A:\\*.*", DosAttr::AnyFile, search), DosError::DriveNotReady);
  EXPECT_EQ(d.FindFirst("B:\\*.*", DosAttr::AnyFile, search), 0);
  DosFile made;
  EXPECT_EQ(d.Create("A:\\NEW.TXT", made), DosError::DriveNotReady);
  EXPECT_TRUE(HostNames("stick").empty());  // nothing written into the bare mount point
  d.ChDir("C:\\");
  // The mount is tried only as root, and it can be refused even then. In both cases the rest is
  // skipped, after the checks that need no mount have run.
  if (geteuid() != 0 || mount("tmpfs", Host("stick").c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a tmpfs needs root";
  EXPECT_EQ(d.ChDir("A:\\"), 0);  // an empty file system is still a medium
  DosFile file;
  EXPECT_EQ(d.Create("A:\\NEW.TXT", file), 0);
  // An open file or a working directory inside the tmpfs would make umount fail as busy, so the
  // file is closed and C: made current first.
  d.Close(file);
  d.ChDir("C:\\");
  ASSERT_EQ(umount(Host("stick").c_str()), 0);
  // NEW.TXT went away with the tmpfs, so the directory is a bare, empty mount point again.
  EXPECT_EQ(d.ChDir("A:\\"), DosError::DriveNotReady);
}

TEST_F(DosDriveMap, IoctlAnswersByDriveKind) {
  for (const char* dir : {"a", "d", "n"}) MakeHostDir(dir);
  Dos& d =
      MakeDos({Drive{'A', Host("a"), DriveKind::Removable}, Drive{'D', Host("d"), DriveKind::Cdrom},
               Drive{'N', Host("n"), DriveKind::Network}});
  // The drive counts from 1 for A:, and 0 means the current drive, which MakeDos has left at C:.
  // The carry has to be read before ax: C: and D: both give 1 for 0x4408, but for C: that is the
  // answer "fixed" and for D:, with carry set, an error code. Letters without a drive give 15
  // instead, and so does 27, which lies beyond Z:.
  struct Case {
    std::uint16_t function;
    std::uint8_t drive;
    std::uint16_t ax;
    bool carry;
  } cases[] = {
      {0x4408, 3, 1, false}, {0x440E, 3, 0, false},  {0x4408, 0, 1, false},   // C: fixed
      {0x4408, 1, 0, false}, {0x440E, 1, 0, false},                           // A: removable
      {0x4408, 4, 1, true},  {0x440E, 4, 1, true},                            // D: CD-ROM
      {0x4408, 14, 1, true}, {0x440E, 14, 1, true},                           // N: network
      {0x4408, 2, 15, true}, {0x440E, 26, 15, true}, {0x4408, 27, 15, true},  // unmapped
      {0x4409, 3, 1, true},
  };
  for (const auto& c : cases) {
    std::uint16_t ax = 0xFFFF;
    // Carry starts as the opposite of what is expected, so a call that does not set it fails.
    bool carry = !c.carry;
    d.Ioctl(c.function, c.drive, ax, carry);
    EXPECT_EQ(ax, c.ax) << std::hex << c.function << " " << int(c.drive);
    EXPECT_EQ(carry, c.carry) << std::hex << c.function << " " << int(c.drive);
  }
}

TEST_F(DosDriveMap, CdromExtensionsAnswerForCdromLetters) {
  MakeHostDir("d");
  Dos& withCd = MakeDos({Drive{'D', Host("d"), DriveKind::Cdrom}});
  CdromExtensions cdrom(withCd, CdromVersion{});
  EXPECT_TRUE(cdrom.Installed());
  Registers r;
  r.ax = 0x150B;
  // The drive in CX counts from 0 for A:, unlike in Ioctl, where D: is 4.
  r.cx = 3;  // D:
  cdrom.Interrupt2F(r);
  // BX tells that the extensions answered at all; only AX tells whether the letter is a CD-ROM
  // drive.
  EXPECT_EQ(r.bx, 0xADAD);
  EXPECT_NE(r.ax, 0);
  // The call before has put its answer into AX, so the function number must be loaded again.
  r.ax = 0x150B;
  r.cx = 2;  // C: is a hard disk
  cdrom.Interrupt2F(r);
  EXPECT_EQ(r.bx, 0xADAD);
  EXPECT_EQ(r.ax, 0);
  r.ax = 0x150C;
  // BX still holds 0xADAD from the call before; clearing it shows that the version comes from this
  // call. The major number is in the high byte and the minor in the low one: 2 and 23 (0x17) give
  // 0x0217.
  r.bx = 0;
  cdrom.Interrupt2F(r);
  EXPECT_EQ(r.bx, 0x0217);  // 2.23

  // Version 0.0 switches the extensions off although a CD-ROM drive is mapped. The interrupt then
  // leaves the registers as they were, so AX still holds the function number.
  for (CdromVersion none : {CdromVersion{0, 0}}) {
    CdromExtensions absent(withCd, none);
    EXPECT_FALSE(absent.Installed());
    Registers q;
    q.ax = 0x150C;
    absent.Interrupt2F(q);
    EXPECT_EQ(q.bx, 0);
    q.ax = 0x150B;
    q.cx = 3;
    absent.Interrupt2F(q);
    EXPECT_EQ(q.bx, 0);
    EXPECT_EQ(q.ax, 0x150B);
  }
  Registers old;
  old.ax = 0x150C;
  CdromExtensions(withCd, CdromVersion{1, 2}).Interrupt2F(old);
  EXPECT_EQ(old.bx, 0);  // before 2.00 there is no version call
  // Built directly, because a second MakeDos would destroy the Dos that withCd refers to. Without
  // a CD-ROM letter the extensions are absent whatever version is set.
  Dos noCd({Drive{'C', Host("c"), DriveKind::Fixed}});
  EXPECT_FALSE(CdromExtensions(noCd, CdromVersion{2, 21}).Installed());
}

TEST(DosSettings, VersionsAndMemoryParse) {
  std::string error;
  auto version = CdromExtensions::ParseSetting("2.21", error);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 2);
  EXPECT_EQ(version->minor, 21);
  // 0.0 is a valid setting and no error, since it is the way to switch the extensions off.
  EXPECT_TRUE(CdromExtensions::ParseSetting("0.0", error));
  // Both parts and the dot are required, and nothing may follow them. 2.256 is one more than a
  // byte can hold.
  for (const char* bad : {"2", "2.", ".5", "x.y", "2.256", "2.21a", ""}) {
    EXPECT_FALSE(CdromExtensions::ParseSetting(bad, error)) << bad;
    EXPECT_EQ(error.rfind("VOR_MSCDEX: ", 0), 0u) << bad;
  }
  EXPECT_EQ(MemoryBudget::ParseSetting("65536", error), 65536u);
  // The blank and the minus sign are refused, though the C library's number functions would accept
  // them. The last value does not fit in 64 bits and must be an error, not wrap round to a smaller
  // size.
  for (const char* bad : {"", "12k", "-1", " 5", "99999999999999999999999"}) {
    EXPECT_FALSE(MemoryBudget::ParseSetting(bad, error)) << bad;
    EXPECT_EQ(error.rfind("VOR_MEMORY: ", 0), 0u) << bad;
  }
}

TEST_F(DosDriveMap, ReadPcSettingsFromTheEnvironment) {
  const char* names[] = {"VOR_DRIVES", "VOR_MEMORY", "VOR_MSCDEX", "VOR_MOUSE", "NO_COLOR"};
  // The environment belongs to the whole process, so later tests would see what is changed here.
  // An empty optional stands for a variable that was not set, which restore() must tell from one
  // set to an empty text.
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  // Runs only when the test reaches its last line. The checks in this test are therefore EXPECTs:
  // an ASSERT would return early and leave the changed variables behind.
  auto restore = [&] {
    for (std::size_t i = 0; i < saved.size(); ++i) {
      if (saved[i])
        setenv(names[i], saved[i]->c_str(), 1);
      else
        unsetenv(names[i]);
    }
  };
  PcSettings settings;
  std::string error;
  setenv("VOR_DRIVES", ("C=" + Host("c")).c_str(), 1);
  setenv("VOR_MEMORY", "4096", 1);
  setenv("VOR_MSCDEX", "2.22", 1);
  setenv("VOR_MOUSE", "off", 1);
  setenv("NO_COLOR", "1", 1);
  bool read = ReadPcSettings(settings, error);
  EXPECT_TRUE(read) << error;
  EXPECT_EQ(settings.drives.size(), 1u);
  EXPECT_EQ(settings.memoryBytes, 4096u);
  EXPECT_EQ(settings.cdromVersion.minor, 22);
  EXPECT_FALSE(settings.mouse);
  EXPECT_TRUE(settings.monochrome);

  // Unset and empty are the same for every setting: the defaults.
  for (bool empty : {false, true}) {
    for (const char* name : names) {
      if (empty)
        setenv(name, "", 1);
      else
        unsetenv(name);
    }
    // The settings object still holds the values read above (4096 bytes, no mouse, monochrome), so
    // these checks also show that ReadPcSettings writes the defaults back and does not just leave
    // fields alone.
    EXPECT_TRUE(ReadPcSettings(settings, error)) << error;
    // The map read above had C: alone, so a last drive of Z: shows that the default map has
    // replaced it.
    EXPECT_EQ(settings.drives.back().letter, 'Z') << empty;
    EXPECT_EQ(settings.memoryBytes, MemoryBudget::DefaultBytes) << empty;
    EXPECT_EQ(settings.cdromVersion.minor, 23) << empty;
    EXPECT_TRUE(settings.mouse) << empty;
    EXPECT_FALSE(settings.monochrome) << empty;
  }
  unsetenv("VOR_MOUSE");

  for (auto [name, value] : {std::pair{"VOR_DRIVES", "C=relative"}, std::pair{"VOR_MEMORY", "lots"},
                             std::pair{"VOR_MSCDEX", "new"}, std::pair{"VOR_MOUSE", "maybe"}}) {
    // The other variables are empty or unset at this point and count as defaults, so the error can
    // come only from this one. The unsetenv at the end of each round keeps that true for the next.
    setenv(name, value, 1);
    EXPECT_FALSE(ReadPcSettings(settings, error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    // A value that would command the terminal is quoted with its control bytes escaped.
    setenv(name, "\x1b]0;PWNED\a\x1b[2J\x9b", 1);
    EXPECT_FALSE(ReadPcSettings(settings, error)) << name;
    // The value has a semicolon right after "]0", where VOR_DRIVES splits its items, so the text
    // looked for ends before it and fits all four settings.
    EXPECT_NE(error.find("\"\\e]0"), std::string::npos) << error;  // VOR_DRIVES quotes one item
    // A raw 0x9B is negative where char is signed and above 0x7F where it is not, so it fails one
    // of the two bounds either way.
    for (char c : error) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << name << ": " << int(c);
    unsetenv(name);
  }
  restore();
}

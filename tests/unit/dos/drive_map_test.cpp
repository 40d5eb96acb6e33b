#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/cdrom.h"
#include "platform/memory_budget.h"
#include "platform/pc.h"
#include "unit/dos/fixture.h"

using DosDriveMap = DosFixture;

TEST_F(DosDriveMap, ParsesLettersDirectoriesAndKinds) {
  MakeHostDir("cd");
  MakeHostDir("net");
  std::filesystem::create_directory_symlink(Host("c"), Host("link"));
  std::string error;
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
    EXPECT_EQ(error.rfind("VOR_DRIVES: ", 0), 0u) << value << " -> " << error;
  }
}

TEST(DosDefaultDriveMap, HomeIsCAndTheRootIsZ) {
  auto drives = DefaultDriveMap();
  ASSERT_GE(drives.size(), 1u);
  EXPECT_EQ(drives.back().letter, 'Z');
  EXPECT_EQ(drives.back().root, "/");
  if (const char* home = getenv("HOME"); home && std::filesystem::is_directory(home)) {
    EXPECT_EQ(drives.front().letter, 'C');
    EXPECT_EQ(drives.front().root, std::filesystem::canonical(home).string());
  }
  for (const auto& drive : drives) {
    if (drive.letter != 'C' && drive.letter != 'Z') {
      EXPECT_EQ(drive.kind, DriveKind::Cdrom);
    }
  }
}

TEST_F(DosDriveMap, IoctlAnswersByDriveKind) {
  for (const char* dir : {"a", "d", "n"}) MakeHostDir(dir);
  Dos& d =
      MakeDos({Drive{'A', Host("a"), DriveKind::Removable}, Drive{'D', Host("d"), DriveKind::Cdrom},
               Drive{'N', Host("n"), DriveKind::Network}});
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
  r.cx = 3;  // D:
  cdrom.Interrupt2F(r);
  EXPECT_EQ(r.bx, 0xADAD);
  EXPECT_NE(r.ax, 0);
  r.ax = 0x150B;
  r.cx = 2;  // C: is a hard disk
  cdrom.Interrupt2F(r);
  EXPECT_EQ(r.bx, 0xADAD);
  EXPECT_EQ(r.ax, 0);
  r.ax = 0x150C;
  r.bx = 0;
  cdrom.Interrupt2F(r);
  EXPECT_EQ(r.bx, 0x0217);  // 2.23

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
  Dos noCd({Drive{'C', Host("c"), DriveKind::Fixed}});
  EXPECT_FALSE(CdromExtensions(noCd, CdromVersion{2, 21}).Installed());
}

TEST(DosSettings, VersionsAndMemoryParse) {
  std::string error;
  auto version = CdromExtensions::ParseSetting("2.21", error);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 2);
  EXPECT_EQ(version->minor, 21);
  EXPECT_TRUE(CdromExtensions::ParseSetting("0.0", error));
  for (const char* bad : {"2", "2.", ".5", "x.y", "2.256", "2.21a", ""}) {
    EXPECT_FALSE(CdromExtensions::ParseSetting(bad, error)) << bad;
    EXPECT_EQ(error.rfind("VOR_MSCDEX: ", 0), 0u) << bad;
  }
  EXPECT_EQ(MemoryBudget::ParseSetting("65536", error), 65536u);
  for (const char* bad : {"", "12k", "-1", " 5", "99999999999999999999999"}) {
    EXPECT_FALSE(MemoryBudget::ParseSetting(bad, error)) << bad;
    EXPECT_EQ(error.rfind("VOR_MEMORY: ", 0), 0u) << bad;
  }
}

TEST_F(DosDriveMap, ReadPcSettingsFromTheEnvironment) {
  const char* names[] = {"VOR_DRIVES", "VOR_MEMORY", "VOR_MSCDEX", "VOR_MOUSE", "NO_COLOR"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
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

  unsetenv("VOR_DRIVES");
  unsetenv("VOR_MEMORY");
  unsetenv("VOR_MSCDEX");
  setenv("VOR_MOUSE", "1", 1);
  setenv("NO_COLOR", "", 1);
  EXPECT_TRUE(ReadPcSettings(settings, error)) << error;
  EXPECT_EQ(settings.drives.back().letter, 'Z');
  EXPECT_EQ(settings.memoryBytes, MemoryBudget::DefaultBytes);
  EXPECT_EQ(settings.cdromVersion.minor, 23);
  EXPECT_TRUE(settings.mouse);
  EXPECT_FALSE(settings.monochrome);

  for (auto [name, value] : {std::pair{"VOR_DRIVES", "C=relative"}, std::pair{"VOR_MEMORY", "lots"},
                             std::pair{"VOR_MSCDEX", "new"}, std::pair{"VOR_MOUSE", "maybe"}}) {
    setenv(name, value, 1);
    EXPECT_FALSE(ReadPcSettings(settings, error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    unsetenv(name);
  }
  restore();
}

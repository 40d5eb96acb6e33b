#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>
#include <chrono>
#include <thread>

#include "platform/dos/names.h"
#include "unit/dos/fixture.h"

using DosPaths = DosFixture;

TEST_F(DosPaths, NamesResolveWithoutRegardToCaseExactFirst) {
  MakeHostDir("c/Games/Doom");
  WriteHost("c/Games/Doom/readme.txt", "lower");
  WriteHost("c/Games/Doom/README.TXT", "upper");
  WriteHost("c/Games/Doom/ReadMe.Txt", "mixed");
  WriteHost("c/Games/Doom/setup.exe", "");
  Dos& d = MakeDos();
  std::string host;
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\GAMES\\DOOM\\readme.txt", "c/Games/Doom/readme.txt"},  // exact
      {"C:\\games\\doom\\ReadMe.Txt", "c/Games/Doom/ReadMe.Txt"},  // exact last name
      {"c:/GAMES/doom/readme.TXT", "c/Games/Doom/README.TXT"},     // first in byte order
      {"C:\\GAMES\\DOOM\\SETUP.EXE", "c/Games/Doom/setup.exe"},
      {"\\Games\\Doom\\new.dat", "c/Games/Doom/new.dat"},  // missing: as asked
      {"C:\\GAMES\\.\\DOOM\\..\\DOOM", "c/Games/Doom"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(d.ResolveHost(c.dos, host), 0) << c.dos;
    EXPECT_EQ(host, Host(c.host)) << c.dos;
  }
  EXPECT_EQ(d.ResolveHost("C:\\NOSUCH\\FILE", host), DosError::PathNotFound);
  EXPECT_EQ(d.ResolveHost("C:\\GAMES\\DOOM\\SETUP.EXE\\X", host), DosError::PathNotFound);
  EXPECT_EQ(d.ResolveHost("Q:\\FILE", host), DosError::InvalidDrive);
}

// A name looked up and not found is found once another program has made it, in whatever case,
// and is gone again once removed or renamed: the directory is never answered from an old reading.
TEST_F(DosPaths, LookupsSeeWhatOtherProgramsChangeInTheDirectory) {
  MakeHostDir("c/INST");
  WriteHost("c/INST/other.txt", "");
  Dos& d = MakeDos();
  std::string host;
  ASSERT_EQ(d.ResolveHost("C:\\INST\\FILE.TXT", host), 0);
  EXPECT_EQ(host, Host("c/INST/FILE.TXT"));
  WriteHost("c/INST/file.txt", "made meanwhile");
  ASSERT_EQ(d.ResolveHost("C:\\INST\\FILE.TXT", host), 0);
  EXPECT_EQ(host, Host("c/INST/file.txt"));
  std::filesystem::rename(Host("c/INST/file.txt"), Host("c/INST/File.Txt"));
  ASSERT_EQ(d.ResolveHost("C:\\INST\\FILE.TXT", host), 0);
  EXPECT_EQ(host, Host("c/INST/File.Txt"));
  std::filesystem::remove(Host("c/INST/File.Txt"));
  ASSERT_EQ(d.ResolveHost("C:\\INST\\FILE.TXT", host), 0);
  EXPECT_EQ(host, Host("c/INST/FILE.TXT"));
  // A file this program makes is found in any case at once; one made after it by another
  // program as well.
  DosFile file;
  ASSERT_EQ(d.Create("C:\\INST\\MADE.TXT", file), 0);
  d.Close(file);
  ASSERT_EQ(d.ResolveHost("C:\\INST\\made.txt", host), 0);
  EXPECT_EQ(host, Host("c/INST/MADE.TXT"));
  WriteHost("c/INST/later.txt", "");
  ASSERT_EQ(d.ResolveHost("C:\\INST\\LATER.TXT", host), 0);
  EXPECT_EQ(host, Host("c/INST/later.txt"));
  // Under the very name asked for, too: a name missing a moment ago exists once made.
  SearchRec search;
  EXPECT_NE(d.FindFirst("C:\\INST\\EXACT.TXT", DosAttr::AnyFile, search), 0);
  WriteHost("c/INST/EXACT.TXT", "");
  EXPECT_EQ(d.FindFirst("C:\\INST\\EXACT.TXT", DosAttr::AnyFile, search), 0);
}

// What another program changes in a directory right after this program made a file there is
// seen by the next lookup, although the directory's times changed for both.
TEST_F(DosPaths, ChangesOfOtherProgramsRightAfterAFileMadeHereAreSeen) {
  MakeHostDir("c/INST");
  Dos& d = MakeDos();
  std::string host;
  DosFile file;
  SearchRec search;
  ASSERT_EQ(d.ResolveHost("C:\\INST\\FIRST.TXT", host), 0);
  ASSERT_EQ(d.Create("C:\\INST\\MADE1.TXT", file), 0);
  d.Close(file);
  WriteHost("c/INST/other.txt", "");
  ASSERT_EQ(d.ResolveHost("C:\\INST\\OTHER.TXT", host), 0);
  EXPECT_EQ(host, Host("c/INST/other.txt"));
  ASSERT_EQ(d.Create("C:\\INST\\MADE2.TXT", file), 0);
  d.Close(file);
  WriteHost("c/INST/EXACT.TXT", "");
  EXPECT_EQ(d.FindFirst("C:\\INST\\EXACT.TXT", DosAttr::AnyFile, search), 0);
  ASSERT_EQ(d.Create("C:\\INST\\MADE3.TXT", file), 0);
  d.Close(file);
  std::filesystem::remove(Host("c/INST/EXACT.TXT"));
  EXPECT_EQ(d.FindFirst("C:\\INST\\EXACT.TXT", DosAttr::AnyFile, search), DosError::NoMoreFiles);
}

// A replacement is written for as long as its copy takes: what another program changes in the
// directory meanwhile is seen once it has taken its target's place or was given up, whether the
// target was new or replaced.
TEST_F(DosPaths, ChangesOfOtherProgramsWhileAReplacementIsWrittenAreSeen) {
  MakeHostDir("c/INST");
  WriteHost("c/INST/OLD.TXT", "old");
  WriteHost("c/SOURCE.TXT", "new");
  Dos& d = MakeDos();
  DosFile source;
  ASSERT_EQ(d.Open("C:\\SOURCE.TXT", OpenMode::Read, source), 0);
  struct Case {
    const char* target;
    bool commit;
  } cases[] = {{"C:\\INST\\NEW1.TXT", true},
               {"C:\\INST\\OLD.TXT", true},
               {"C:\\INST\\NEW2.TXT", false},
               {"C:\\INST\\OLD.TXT", false}};
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.commit ? " committed" : " discarded"));
    DosFile file;
    ASSERT_EQ(d.CreateReplacement(c.target, source, file), 0);
    const std::string other = "other" + std::to_string(++made) + ".txt";
    WriteHost("c/INST/" + other, "");
    if (c.commit) {
      ASSERT_EQ(d.CommitReplacement(file, DosAttr::Archive), 0);
    } else {
      d.DiscardReplacement(file);
    }
    std::string host;
    ASSERT_EQ(d.ResolveHost("C:\\INST\\OTHER" + std::to_string(made) + ".TXT", host), 0);
    EXPECT_EQ(host, Host("c/INST/" + other));
  }
  d.Close(source);
}

// Lookups that go back and forth between directories keep each one's listing, and each is still
// read again once its directory has changed.
TEST_F(DosPaths, ListingsOfSeveralDirectoriesEachSeeTheirChanges) {
  MakeHostDir("c/A");
  MakeHostDir("c/B");
  Dos& d = MakeDos();
  std::string host;
  DosFile file;
  for (int round = 0; round < 3; ++round) {
    const std::string n = std::to_string(round);
    ASSERT_EQ(d.ResolveHost("C:\\A\\OTHER" + n + ".TXT", host), 0);
    ASSERT_EQ(d.Create("C:\\B\\MADE" + n + ".TXT", file), 0);
    d.Close(file);
    WriteHost("c/A/other" + n + ".txt", "");
    ASSERT_EQ(d.ResolveHost("C:\\B\\made" + n + ".txt", host), 0);
    EXPECT_EQ(host, Host("c/B/MADE" + n + ".TXT"));
    ASSERT_EQ(d.ResolveHost("C:\\A\\OTHER" + n + ".TXT", host), 0);
    EXPECT_EQ(host, Host("c/A/other" + n + ".txt"));
  }
}

// What this program itself removes or makes in a directory is seen by the next lookup there even
// where the directory's times come from a coarse clock (ramfs here, every file system on older
// kernels): two changes within one tick leave its change time as it was.
TEST_F(DosPaths, OwnChangesAreSeenAtOnceWhereDirectoryTimesAreCoarse) {
  const std::string root = Host("c");
  if (geteuid() != 0 || mount("none", root.c_str(), "ramfs", 0, nullptr) != 0)
    GTEST_SKIP() << "mounting ramfs needs root";
  struct Unmount {
    std::string path;
    ~Unmount() { umount(path.c_str()); }
  } unmount{root};
  WriteHost("c/Old.txt", "old");
  Dos& d = MakeDos();
  std::string host;
  ASSERT_EQ(d.ResolveHost("C:\\OLD.TXT", host), 0);
  EXPECT_EQ(host, Host("c/Old.txt"));
  // Erased and made again, the file takes the name as it is asked for now.
  ASSERT_EQ(d.Erase("C:\\OLD.TXT"), 0);
  DosFile file;
  ASSERT_EQ(d.Create("C:\\OLD.TXT", file), 0);
  d.Close(file);
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"OLD.TXT"});
  // A directory just made is there under any case.
  ASSERT_EQ(d.MkDir("C:\\Sub"), 0);
  ASSERT_EQ(d.ResolveHost("C:\\SUB\\NEW.TXT", host), 0);
  EXPECT_EQ(host, Host("c/Sub/NEW.TXT"));
  SearchRec search;
  EXPECT_EQ(d.FindFirst("C:\\SUB", DosAttr::Directory, search), 0);
  // A file another program makes in the same clock tick may be missed for a moment, but not
  // for longer than a second.
  ASSERT_EQ(d.ResolveHost("C:\\LATE.TXT", host), 0);
  WriteHost("c/late.txt", "");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_EQ(d.ResolveHost("C:\\LATE.TXT", host), 0);
  EXPECT_EQ(host, Host("c/late.txt"));
}

// The accented letters of a host name fold only into their own capitals.
TEST_F(DosPaths, AccentedNamesOpenOnlyUnderTheirOwnLetter) {
  WriteHost("c/\xC3\xBC.txt", "u-umlaut");     // ü.txt
  WriteHost("c/\xC3\xA9t\xC3\xA9", "summer");  // été
  Dos& d = MakeDos();
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"C:\\\x9A.TXT", 0},                       // Ü
      {"C:\\\x81.txt", 0},                       // ü
      {"C:\\\x99.TXT", DosError::FileNotFound},  // Ö
      {"C:\\\x94.TXT", DosError::FileNotFound},  // ö
      {"C:\\U.TXT", DosError::FileNotFound},
      {"C:\\\x90T\x90", 0},  // ÉTÉ
      {"C:\\ETE", DosError::FileNotFound},
  };
  for (const Case& c : cases) {
    DosFile file;
    EXPECT_EQ(d.Open(c.path, OpenMode::Read, file), c.error) << c.path;
    d.Close(file);
  }
}

TEST_F(DosPaths, DotDotNeverClimbsAboveTheRoot) {
  MakeHostDir("c/sub");
  WriteHost("outside.txt", "secret");
  Dos& d = MakeDos();
  std::string host;
  ASSERT_EQ(d.ResolveHost("C:\\..\\..\\outside.txt", host), 0);
  EXPECT_EQ(host, Host("c/outside.txt"));
  ASSERT_EQ(d.ChDir("C:\\SUB"), 0);
  ASSERT_EQ(d.ResolveHost("..\\..\\..", host), 0);
  EXPECT_EQ(host, Host("c"));
  DosFile file;
  EXPECT_EQ(d.Open("..\\..\\outside.txt", OpenMode::Read, file), DosError::FileNotFound);
}

TEST_F(DosPaths, SymbolicLinksMayNotLeaveTheDrive) {
  MakeHostDir("c/real");
  MakeHostDir("elsewhere");
  WriteHost("elsewhere/secret.txt", "secret");
  WriteHost("c/real/inside.txt", "inside");
  ASSERT_EQ(symlink(Host("elsewhere").c_str(), Host("c/out").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere/secret.txt", Host("c/secret").c_str()), 0);
  ASSERT_EQ(symlink("real", Host("c/alias").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere/new.txt", Host("c/dangling_out").c_str()), 0);
  Dos& d = MakeDos();
  std::string host;
  EXPECT_EQ(d.ResolveHost("C:\\OUT\\SECRET.TXT", host), DosError::AccessDenied);
  EXPECT_EQ(d.ResolveHost("C:\\OUT", host), DosError::AccessDenied);
  EXPECT_EQ(d.ResolveHost("C:\\SECRET", host), DosError::AccessDenied);
  EXPECT_EQ(d.ChDir("C:\\OUT"), DosError::AccessDenied);
  ASSERT_EQ(d.ResolveHost("C:\\ALIAS\\INSIDE.TXT", host), 0);
  EXPECT_EQ(host, Host("c/real/inside.txt"));
  // Named as on the host, the links are found without the listing: they are followed all the same.
  for (const char* path : {"C:\\out\\secret.txt", "C:\\out", "C:\\secret"})
    EXPECT_EQ(d.ResolveHost(path, host), DosError::AccessDenied) << path;
  EXPECT_EQ(d.ChDir("C:\\out"), DosError::AccessDenied);
  ASSERT_EQ(d.ResolveHost("C:\\alias\\inside.txt", host), 0);
  EXPECT_EQ(host, Host("c/real/inside.txt"));
  ASSERT_EQ(d.ResolveHost("C:\\alias", host), 0);
  EXPECT_EQ(host, Host("c/real"));
  // A dangling link cannot be written through: where it leads is not known to lie on the drive.
  DosFile file;
  EXPECT_EQ(d.Create("C:\\DANGLING_OUT", file), DosError::AccessDenied);
  EXPECT_EQ(d.ReplaceFile("C:\\DANGLING_OUT", "x"), DosError::AccessDenied);
  EXPECT_EQ(d.Open("C:\\DANGLING_OUT", OpenMode::Read, file), DosError::FileNotFound);
  EXPECT_FALSE(HostExists("elsewhere/new.txt"));
}

// A sibling whose name begins with the root's ("c2" beside "c") is outside the drive all the same.
TEST_F(DosPaths, ASiblingThatSharesTheRootsNameIsOutside) {
  MakeHostDir("c2/sub");
  WriteHost("c2/file.txt", "sibling");
  ASSERT_EQ(symlink(Host("c2/file.txt").c_str(), Host("c/file").c_str()), 0);
  ASSERT_EQ(symlink("../c2", Host("c/dir").c_str()), 0);
  Dos& d = MakeDos();
  std::string host;
  DosFile file;
  for (const char* path : {"C:\\FILE", "C:\\DIR", "C:\\DIR\\FILE.TXT", "C:\\DIR\\SUB\\NEW.TXT"})
    EXPECT_EQ(d.ResolveHost(path, host), DosError::AccessDenied) << path;
  EXPECT_EQ(d.Open("C:\\FILE", OpenMode::Read, file), DosError::AccessDenied);
  EXPECT_EQ(d.ChDir("C:\\DIR"), DosError::AccessDenied);
  EXPECT_EQ(d.ToDosPath(Host("c2/file.txt")), std::nullopt);

  // Started in the sibling, the layer is on no drive rather than on C:.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(Host("c2/sub").c_str()), 0);
  Dos started({Drive{'C', Host("c"), DriveKind::Fixed}});
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(started.CurrentDrive(), -1);
}

TEST_F(DosPaths, PathsOverTheCapacityAreRefusedNotCut) {
  Dos& d = MakeDos();
  std::string name(252, 'A');  // "C:\" + 252 = 255 characters
  std::string host;
  EXPECT_EQ(d.ResolveHost("C:\\" + name, host), 0);
  EXPECT_EQ(d.ResolveHost("C:\\" + name + "B", host), DosError::PathNotFound);
  DosFile file;
  EXPECT_EQ(d.Create("C:\\" + std::string(300, 'x'), file), DosError::PathNotFound);
  EXPECT_TRUE(HostNames("c").empty());
}

TEST_F(DosPaths, CurrentDirectoryPerDriveAndDriveChange) {
  MakeHostDir("c/games/doom");
  MakeHostDir("d/tools");
  Dos& d = MakeDos({Drive{'D', Host("d"), DriveKind::Fixed}});
  std::string dir;
  EXPECT_EQ(d.CurrentDrive(), 2);
  ASSERT_EQ(d.ChDir("games\\DOOM"), 0);
  ASSERT_EQ(d.GetDir(0, dir), 0);
  EXPECT_EQ(dir, "C:\\games\\doom");  // the names as the host spells them
  ASSERT_EQ(d.ChDir("D:TOOLS"), 0);
  EXPECT_EQ(d.CurrentDrive(), 3);
  ASSERT_EQ(d.GetDir(4, dir), 0);
  EXPECT_EQ(dir, "D:\\tools");
  ASSERT_EQ(d.GetDir(3, dir), 0);
  EXPECT_EQ(dir, "C:\\games\\doom");
  ASSERT_EQ(d.ChDir("C:"), 0);  // a bare drive keeps that drive's directory
  ASSERT_EQ(d.GetDir(0, dir), 0);
  EXPECT_EQ(dir, "C:\\games\\doom");
  ASSERT_EQ(d.ChDir("\\"), 0);
  ASSERT_EQ(d.GetDir(0, dir), 0);
  EXPECT_EQ(dir, "C:\\");
  EXPECT_EQ(d.ChDir("D:\\NOSUCH"), DosError::PathNotFound);
  EXPECT_EQ(d.CurrentDrive(), 2);  // a failed change changes nothing
  EXPECT_EQ(d.ChDir("E:\\"), DosError::InvalidDrive);
  EXPECT_EQ(d.GetDir(5, dir), DosError::InvalidDrive);
}

TEST_F(DosPaths, StartsInTheHostWorkingDirectoryOnTheClosestDrive) {
  MakeHostDir("c/projects/Vor");
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(Host("c/projects/Vor").c_str()), 0);
  Dos d({Drive{'Z', top_, DriveKind::Fixed}, Drive{'C', Host("c"), DriveKind::Fixed},
         Drive{'E', Host("c/projects"), DriveKind::Fixed}});
  Dos elsewhere({Drive{'C', Host("c/projects/Vor/none"), DriveKind::Fixed}});
  ASSERT_EQ(chdir(saved), 0);
  std::string dir;
  EXPECT_EQ(d.CurrentDrive(), 4);
  ASSERT_EQ(d.GetDir(0, dir), 0);
  EXPECT_EQ(dir, "E:\\Vor");
  ASSERT_EQ(d.GetDir(26, dir), 0);
  EXPECT_EQ(dir, "Z:\\");  // other drives start at their roots
  EXPECT_EQ(elsewhere.CurrentDrive(), -1);
  EXPECT_EQ(elsewhere.GetDir(0, dir), DosError::InvalidDrive);
  EXPECT_EQ(d.ToDosPath(Host("c/projects/Vor/file.txt")), "E:\\Vor\\file.txt");
  EXPECT_EQ(d.ToDosPath(Host("c")), "C:\\");
  EXPECT_EQ(elsewhere.ToDosPath("/usr/bin"), std::nullopt);
}

TEST_F(DosPaths, ProgramPathThroughTheDriveMap) {
  Dos& d = MakeDos();
  EXPECT_EQ(d.ProgramPath(), "");  // the test binary lies on no drive
  Dos root({Drive{'Z', "/", DriveKind::Fixed}});
  char exe[4096];
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
  ASSERT_GT(length, 0);
  std::string expected = "Z:" + std::string(exe, static_cast<std::size_t>(length));
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(root.ProgramPath(), expected);
}

TEST_F(DosPaths, NamesWithoutCodePage437FormStayReachable) {
  WriteHost("c/caf\xE9.txt", "latin-1");
  WriteHost("c/caf%E9.txt", "a literal escape");
  WriteHost("c/\xE2\x82\xAC.txt", "euro");
  WriteHost("c/x%1B]2;T%07.txt", "literal");
  WriteHost("c/x\x1B]2;T\x07.txt", "control characters");
  Dos& d = MakeDos();
  SearchRec search;
  std::vector<std::string> names;
  for (int r = d.FindFirst("C:\\*.*", DosAttr::AnyFile, search); r == 0; r = d.FindNext(search))
    names.push_back(search.Name.str());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{"%E2%82%AC.txt", "caf%25E9.txt", "caf%E9.txt",
                                             "x%1B]2;T%07.txt", "x%251B]2;T%2507.txt"}));
  ASSERT_EQ(d.MkDir("C:\\COPY"), 0);
  for (const auto& name : names) {
    DosFile file;
    ASSERT_EQ(d.Open("C:\\" + name, OpenMode::Read, file), 0) << name;
    char buffer[32];
    std::size_t got = 0;
    ASSERT_EQ(d.Read(file, buffer, sizeof buffer, got), 0);
    d.Close(file);
    EXPECT_EQ(ReadHost("c/" + DosNameToHost(name)), std::string(buffer, got)) << name;
    // A copy made under the DOS name gets the same host name, but none is made that holds a
    // control character.
    const bool control = name[0] == 'x' && name[1] == '%' && name[2] == '1';
    ASSERT_EQ(d.Create("C:\\COPY\\" + name, file), control ? DosError::AccessDenied : 0) << name;
    d.Close(file);
  }
  EXPECT_EQ(HostNames("c/COPY"), (std::vector<std::string>{"caf%E9.txt", "caf\xE9.txt",
                                                           "x%1B]2;T%07.txt", "\xE2\x82\xAC.txt"}));
  EXPECT_EQ(d.MkDir("C:\\COPY\\bell%07"), DosError::AccessDenied);
  EXPECT_EQ(d.ReplaceFile("C:\\COPY\\bell%07", "x"), DosError::AccessDenied);
  // Nor does the copy that setup makes, which takes its name from the source.
  DosFile source, copy;
  ASSERT_EQ(d.Open("C:\\x%1B]2;T%07.txt", OpenMode::Read, source), 0);
  EXPECT_EQ(d.CreateReplacement("C:\\COPY\\x%1B]2;T%07.txt", source, copy), DosError::AccessDenied);
  d.Close(source);
  EXPECT_EQ(HostNames("c/COPY").size(), 4u);
}

// Whether the drive's root is there is asked only when a path finds nothing, and then answers
// for every kind of operation.
TEST_F(DosPaths, AnUnreachableDriveRootIsNotReady) {
  MakeHostDir("gone");
  MakeHostDir("fixed");
  Dos& d = MakeDos({Drive{'D', Host("gone"), DriveKind::Removable},
                    Drive{'E', Host("fixed"), DriveKind::Fixed}});
  std::filesystem::remove(Host("gone"));
  std::filesystem::remove(Host("fixed"));
  DosFile file;
  SearchRec search;
  std::uint8_t attr = 0;
  for (const char* drive : {"D:", "E:"}) {
    std::string root = std::string(drive) + "\\";
    EXPECT_EQ(d.Open(root + "FILE", OpenMode::Read, file), DosError::DriveNotReady) << drive;
    EXPECT_EQ(d.Create(root + "NEW.TXT", file), DosError::DriveNotReady) << drive;
    EXPECT_EQ(d.GetFAttr(root + "SUB\\FILE", attr), DosError::DriveNotReady) << drive;
    EXPECT_EQ(d.FindFirst(root + "*.*", DosAttr::AnyFile, search), DosError::DriveNotReady)
        << drive;
    EXPECT_EQ(d.ChDir(root), DosError::DriveNotReady) << drive;
  }
}

TEST_F(DosPaths, EscapesNeverStandForASlashOrANul) {
  MakeHostDir("elsewhere");
  MakeHostDir("c/sub");
  ASSERT_EQ(symlink(Host("elsewhere").c_str(), Host("c/out").c_str()), 0);
  Dos& d = MakeDos();
  DosFile file;
  // No host name holds "/" or NUL: such escapes are names of their own, not a way into "out".
  ASSERT_EQ(d.Create("C:\\out%2Fnew.txt", file), 0);
  d.Close(file);
  ASSERT_EQ(d.Create("C:\\sub%00x", file), 0);
  d.Close(file);
  EXPECT_TRUE(HostNames("elsewhere").empty());
  EXPECT_TRUE(HostNames("c/sub").empty());
  EXPECT_EQ(HostNames("c"), (std::vector<std::string>{"out", "out%2Fnew.txt", "sub", "sub%00x"}));
}

TEST_F(DosPaths, AWorkingDirectoryPastTheHostsLimitIsTooDeepNotOffTheDrives) {
  // Made and entered step by step, since no single path may name it.
  std::filesystem::path saved = std::filesystem::current_path();
  ASSERT_EQ(chdir(Host("c").c_str()), 0);
  const std::string step(200, 'd');
  for (int depth = 0; depth < 25; ++depth) {
    ASSERT_EQ(mkdir(step.c_str(), 0755), 0);
    ASSERT_EQ(chdir(step.c_str()), 0);
  }
  Dos d({Drive{'C', Host("c"), DriveKind::Fixed}});
  const bool tooDeep = d.CurrentDirectoryTooDeep();
  const int drive = d.CurrentDrive();
  for (int depth = 0; depth < 25; ++depth) {  // removed on the way back up, for the same reason
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_EQ(rmdir(step.c_str()), 0);
  }
  std::filesystem::current_path(saved);
  EXPECT_TRUE(tooDeep);
  EXPECT_EQ(drive, -1);
  Dos shallow({Drive{'C', Host("c"), DriveKind::Fixed}});
  EXPECT_FALSE(shallow.CurrentDirectoryTooDeep());
}

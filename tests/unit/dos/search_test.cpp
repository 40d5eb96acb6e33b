/*
 * Runs directory searches of the DOS layer over real host files and checks which entries a mask
 * admits, what each record carries, the order of names and when the directory is read. A test lays
 * out files below "c", calls MakeDos, and then walks FindFirst and FindNext, mostly through a
 * helper that gathers the names.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstring>

#include "unit/dos/fixture.h"

namespace {

class DosSearch : public DosFixture {
 protected:
  // Names come back in the order the search gives them, so callers test the sorting too. The final
  // check tells a search that ran out from one that failed, such as on a missing path. MakeDos
  // must have run before.
  std::vector<std::string> Find(const std::string& pattern, std::uint8_t mask) {
    std::vector<std::string> names;
    SearchRec search;
    int result = dos().FindFirst(pattern, mask, search);
    for (; result == 0; result = dos().FindNext(search)) names.push_back(search.Name.str());
    EXPECT_EQ(result, DosError::NoMoreFiles);
    return names;
  }
  // The file must already exist, on a file system that takes user attributes. The text is stored
  // without its terminating NUL.
  void Store(const std::string& relative, const char* text) {
    ASSERT_EQ(setxattr(Host(relative).c_str(), "user.DOSATTRIB", text, strlen(text), 0), 0);
  }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(DosSearch, AttributeMaskRules) {
  MakeHostDir("c/dir/sub");
  WriteHost("c/dir/normal.txt", "");
  WriteHost("c/dir/readonly.txt", "");
  chmod(Host("c/dir/readonly.txt").c_str(), 0444);
  WriteHost("c/dir/.dotfile", "");
  WriteHost("c/dir/hidden.txt", "");
  // 0x22 is archive (0x20) plus hidden (0x02); 0x24 below is archive plus system (0x04).
  Store("c/dir/hidden.txt", "0x22");
  WriteHost("c/dir/system.sys", "");
  Store("c/dir/system.sys", "0x24");
  MakeDos();
  // Hidden, system and directory entries appear only if the mask has their bit, while read-only
  // and archive files appear without theirs. Mask 37 is 0x25, read-only, system and archive, so it
  // adds system.sys but not hidden.txt.
  struct Case {
    std::uint8_t mask;
    Names names;
  } cases[] = {
      {0, {"normal.txt", "readonly.txt"}},
      {DosAttr::ReadOnly | DosAttr::Archive, {"normal.txt", "readonly.txt"}},
      {37, {"normal.txt", "readonly.txt", "system.sys"}},
      {DosAttr::Hidden, {".dotfile", "hidden.txt", "normal.txt", "readonly.txt"}},
      {DosAttr::Directory, {".", "..", "normal.txt", "readonly.txt", "sub"}},
      {DosAttr::AnyFile,
       {".", "..", ".dotfile", "hidden.txt", "normal.txt", "readonly.txt", "sub", "system.sys"}},
      {DosAttr::VolumeId, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Find("C:\\DIR\\*.*", c.mask), c.names) << int(c.mask);
}

TEST_F(DosSearch, EntriesCarryAttributesSizeAndTime) {
  MakeHostDir("c/sub");
  WriteHost("c/sub/data.bin", std::string(1234, 'x'));
  chmod(Host("c/sub/data.bin").c_str(), 0444);
  // UTIME_OMIT leaves the access time alone; only the modification time is set.
  struct timespec times[2] = {{0, UTIME_OMIT}, {946782246, 0}};  // 2000-01-02 03:04:06 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, Host("c/sub/data.bin").c_str(), times, 0), 0);
  Dos& d = MakeDos();
  SearchRec search;
  ASSERT_EQ(d.FindFirst("C:\\SUB\\DATA.BIN", DosAttr::AnyFile, search), 0);
  EXPECT_EQ(search.Name, "data.bin");
  EXPECT_EQ(search.Size, 1234u);
  EXPECT_EQ(search.Attr, DosAttr::ReadOnly | DosAttr::Archive);
  // The expected value is packed by the same function, so this checks which time is reported, not
  // how it is packed.
  EXPECT_EQ(search.Time, PackDosTime({946782246, 0}));
  ASSERT_EQ(d.FindFirst("C:\\SUB", DosAttr::Directory, search), 0);
  EXPECT_EQ(search.Attr, DosAttr::Directory);
  EXPECT_EQ(d.FindNext(search), DosError::NoMoreFiles);
}

TEST_F(DosSearch, CaseInsensitiveOrderAndWildcards) {
  for (const char* name : {"beta.TXT", "Alpha.txt", "alpha.doc", "GAMMA", "delta.txt.bak", "_x"})
    WriteHost(std::string("c/") + name, "");
  MakeDos();
  // "_x" comes last because names compare as capitals: "_" (0x5F) lies above "Z" (0x5A) but below
  // "a" (0x61).
  EXPECT_EQ(Find("*.*", 0),
            (Names{"alpha.doc", "Alpha.txt", "beta.TXT", "delta.txt.bak", "GAMMA", "_x"}));
  // Without a backslash the pattern applies to C:'s current directory, which MakeDos set to the
  // root.
  EXPECT_EQ(Find("C:*.txt", 0), (Names{"Alpha.txt", "beta.TXT"}));
  EXPECT_EQ(Find("\\????.*", 0), (Names{"beta.TXT", "_x"}));  // "?" also stands for nothing
  EXPECT_EQ(Find("C:\\A*", 0), (Names{"alpha.doc", "Alpha.txt"}));
  EXPECT_EQ(Find("C:\\*.", 0), (Names{"GAMMA", "_x"}));
  EXPECT_EQ(Find("C:\\ALPHA.TXT", 0), (Names{"Alpha.txt"}));
  EXPECT_EQ(Find("C:\\*.zip", DosAttr::AnyFile), Names{});
  SearchRec search;
  EXPECT_EQ(dos().FindFirst("C:\\NOSUCH\\*.*", 0, search), DosError::PathNotFound);
  // A record whose FindFirst failed can still be passed to FindNext and simply has no entries.
  EXPECT_EQ(dos().FindNext(search), DosError::NoMoreFiles);
}

TEST_F(DosSearch, RootsHaveNoDotEntries) {
  MakeHostDir("c/sub");
  MakeDos();
  EXPECT_EQ(Find("C:\\*.*", DosAttr::Directory), Names{"sub"});
  EXPECT_EQ(Find("C:\\SUB\\*.*", DosAttr::Directory), (Names{".", ".."}));
}

TEST_F(DosSearch, ASearchIsASnapshot) {
  WriteHost("c/a.txt", "");
  WriteHost("c/b.txt", "");
  Dos& d = MakeDos();
  SearchRec search;
  ASSERT_EQ(d.FindFirst("C:\\*.TXT", 0, search), 0);
  EXPECT_EQ(search.Name, "a.txt");
  // The new name would sort between "a.txt" and "b.txt", just where the search continues, so a
  // fresh reading of the directory would return it next.
  WriteHost("c/aa.txt", "");
  ASSERT_EQ(d.FindNext(search), 0);
  EXPECT_EQ(search.Name, "b.txt");
  EXPECT_EQ(d.FindNext(search), DosError::NoMoreFiles);
  // ... and the next search sees the new file at once.
  EXPECT_EQ(Find("C:\\AA.TXT", 0), Names{"aa.txt"});
}

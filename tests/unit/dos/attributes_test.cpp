/*
 * Checks how DOS attributes are put together from a host file and stored back on it, using the
 * write bits of its mode, a leading dot in its name and the extended attribute user.DOSATTRIB.
 * ParseStoredAttributes is tested alone on text and binary values. The other tests prepare host
 * files, build the DOS layer with MakeDos, call it with DOS paths and then look at the host again.
 * The attribute tests need a host file system that accepts user extended attributes, because Store
 * asserts that its write succeeds.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstring>

#include "platform/dos/resolve.h"
#include "unit/dos/fixture.h"

namespace {

// Store and Stored go around the DOS layer straight to the host file, so a test can tell what the
// layer wrote from what it merely reports.
class DosAttributes : public DosFixture {
 protected:
  void Store(const std::string& relative, const std::string& value) {
    ASSERT_EQ(setxattr(Host(relative).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0);
  }
  std::string Stored(const std::string& relative) {
    // A value longer than 256 bytes would make getxattr fail, and Stored would then give "(none)"
    // as if nothing were there.
    char value[256];
    ssize_t length = getxattr(Host(relative).c_str(), "user.DOSATTRIB", value, sizeof value);
    return length < 0 ? std::string("(none)")
                      : std::string(value, static_cast<std::size_t>(length));
  }
  std::uint8_t Attr(const std::string& path) {
    // Starts with all bits set, so a GetFAttr that succeeds without writing the result does not
    // match an expected value by chance.
    std::uint8_t attr = 0xFF;
    EXPECT_EQ(dos().GetFAttr(path, attr), 0) << path;
    return attr;
  }
};

// The binary form a file server writes: an empty string, version, level, alignment, then valid
// flags and attributes.
std::string ServerBlob(std::uint16_t version, std::uint32_t valid, std::uint32_t attrib) {
  // Byte 0 stays zero as the empty leading string. Version and level get the same number, the
  // valid flags go to offset 8 and the attributes to offset 12, both in the byte order of the
  // host.
  std::string blob(version == 5 ? 24 : 32, '\0');
  blob[1] = static_cast<char>(version);
  blob[3] = static_cast<char>(version);
  std::memcpy(&blob[8], &valid, 4);
  std::memcpy(&blob[12], &attrib, 4);
  return blob;
}

}  // namespace

TEST(DosStoredAttributes, TextAndBinaryForms) {
  // The bits are optional because "no usable value" differs from "a value with no bits set": 0x820
  // gives 0x20, while "junk" gives nothing.
  struct Case {
    std::string value;
    std::optional<std::uint8_t> bits;
  } cases[] = {
      {"0x20", 0x20},
      {"0x26", 0x26},
      {"0X2", 0x02},
      {std::string("0x22\0", 5), 0x22},
      {std::string("0x21\0\3\0\3\0", 9), 0x21},  // version 3 keeps the text form
      {"0x820", 0x20},                           // bits DOS does not know are dropped
      {"0x", std::nullopt},
      {"junk", std::nullopt},
      {ServerBlob(5, 1, 0x06), 0x06},
      {ServerBlob(4, 1, 0x23), 0x23},
      {ServerBlob(5, 0, 0x06), std::nullopt},  // attributes not marked valid
      {ServerBlob(7, 1, 0x06), std::nullopt},
      {ServerBlob(5, 1, 0x06).substr(0, 12), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStoredAttributes(c.value), c.bits) << c.value;
}

TEST_F(DosAttributes, ReadFromModeNameAndStoredBits) {
  MakeHostDir("c/dir");
  MakeHostDir("c/.hiddendir");
  WriteHost("c/plain.txt", "");
  WriteHost("c/.profile", "");
  WriteHost("c/locked.txt", "");
  // Only the mode changes here and no attribute is stored, so ReadOnly below must come from the
  // missing write bits.
  chmod(Host("c/locked.txt").c_str(), 0444);
  WriteHost("c/text.sys", "");
  Store("c/text.sys", "0x26");
  WriteHost("c/server.sys", "");
  Store("c/server.sys", ServerBlob(5, 1, 0x04));
  MakeHostDir("c/rodir");
  Store("c/rodir", "0x11");
  MakeDos();
  EXPECT_EQ(Attr("C:\\PLAIN.TXT"), DosAttr::Archive);  // nothing stored: archive
  EXPECT_EQ(Attr("C:\\.PROFILE"), DosAttr::Archive | DosAttr::Hidden);
  EXPECT_EQ(Attr("C:\\LOCKED.TXT"), DosAttr::Archive | DosAttr::ReadOnly);
  // 0x26 is 0x20 + 0x04 + 0x02, that is Archive, System and Hidden.
  EXPECT_EQ(Attr("C:\\TEXT.SYS"), DosAttr::Archive | DosAttr::Hidden | DosAttr::System);
  // Archive is absent because stored bits replace the default of a plain file instead of adding to
  // it.
  EXPECT_EQ(Attr("C:\\SERVER.SYS"), DosAttr::System);
  EXPECT_EQ(Attr("C:\\DIR"), DosAttr::Directory);
  EXPECT_EQ(Attr("C:\\.HIDDENDIR"), DosAttr::Directory | DosAttr::Hidden);
  // 0x11 is Directory (0x10) plus ReadOnly (0x01); the directory's mode was left alone.
  EXPECT_EQ(Attr("C:\\RODIR"), DosAttr::Directory | DosAttr::ReadOnly);
  std::uint8_t attr;
  EXPECT_EQ(dos().GetFAttr("C:\\MISSING", attr), DosError::FileNotFound);
}

TEST_F(DosAttributes, SetStoresBitsAndReadOnlyInTheMode) {
  WriteHost("c/file.txt", "");
  MakeHostDir("c/dir");
  Dos& d = MakeDos();
  ASSERT_EQ(d.SetFAttr("C:\\FILE.TXT", DosAttr::ReadOnly | DosAttr::Hidden | DosAttr::System), 0);
  EXPECT_EQ(Attr("C:\\FILE.TXT"), DosAttr::ReadOnly | DosAttr::Hidden | DosAttr::System);
  struct stat status;
  ASSERT_EQ(stat(Host("c/file.txt").c_str(), &status), 0);
  // The mask 0222 covers the write bits of owner, group and others, so all three must be gone.
  EXPECT_EQ(status.st_mode & 0222, 0u);
  // The three bits requested add up to 7. ReadOnly (1) is carried by the mode, which leaves 6 for
  // the stored text.
  EXPECT_EQ(Stored("c/file.txt"), "0x6");
  ASSERT_EQ(d.SetFAttr("C:\\FILE.TXT", DosAttr::Archive), 0);
  EXPECT_EQ(Attr("C:\\FILE.TXT"), DosAttr::Archive);
  ASSERT_EQ(stat(Host("c/file.txt").c_str(), &status), 0);
  EXPECT_NE(status.st_mode & S_IWUSR, 0u);
  // An attribute that already exists is rewritten even for Archive alone; removing it is not what
  // this path does.
  EXPECT_EQ(Stored("c/file.txt"), "0x20");
  // A directory keeps its read-only bit in the stored bits only.
  ASSERT_EQ(d.SetFAttr("C:\\DIR", DosAttr::ReadOnly), 0);
  EXPECT_EQ(Attr("C:\\DIR"), DosAttr::Directory | DosAttr::ReadOnly);
  ASSERT_EQ(stat(Host("c/dir").c_str(), &status), 0);
  EXPECT_NE(status.st_mode & S_IWUSR, 0u);
  EXPECT_EQ(d.SetFAttr("C:\\FILE.TXT", DosAttr::VolumeId), DosError::AccessDenied);
  EXPECT_EQ(d.SetFAttr("C:\\FILE.TXT", DosAttr::Directory), DosError::AccessDenied);
  EXPECT_EQ(d.SetFAttr("C:\\NONE.TXT", DosAttr::Archive), DosError::FileNotFound);
}

TEST_F(DosAttributes, ArchiveOnlyOnAPlainFileStoresNothing) {
  WriteHost("c/file.txt", "");
  Dos& d = MakeDos();
  // ReadOnly goes to the mode and Archive is the default of a file, so neither call has anything
  // to store.
  ASSERT_EQ(d.SetFAttr("C:\\FILE.TXT", DosAttr::Archive | DosAttr::ReadOnly), 0);
  ASSERT_EQ(d.SetFAttr("C:\\FILE.TXT", DosAttr::Archive), 0);
  EXPECT_EQ(Stored("c/file.txt"), "(none)");
}

// The kernel lets root write to a file without write bits, so the refusals have to come from the
// DOS layer's own check.
TEST_F(DosAttributes, ReadOnlyIsEnforcedByTheLayerEvenForRoot) {
  WriteHost("c/locked.txt", "keep");
  Dos& d = MakeDos();
  ASSERT_EQ(d.SetFAttr("C:\\LOCKED.TXT", DosAttr::ReadOnly), 0);
  DosFile file;
  EXPECT_EQ(d.Create("C:\\LOCKED.TXT", file), DosError::AccessDenied);
  EXPECT_EQ(d.Open("C:\\LOCKED.TXT", OpenMode::Write, file), DosError::AccessDenied);
  EXPECT_EQ(d.Open("C:\\LOCKED.TXT", OpenMode::ReadWrite, file), DosError::AccessDenied);
  EXPECT_EQ(d.Erase("C:\\LOCKED.TXT"), DosError::AccessDenied);
  EXPECT_EQ(d.ReplaceFile("C:\\locked.txt", "new"), DosError::AccessDenied);
  // Create and ReplaceFile must refuse before they touch the contents; a truncation ahead of the
  // check would show up here.
  EXPECT_EQ(ReadHost("c/locked.txt"), "keep");
  ASSERT_EQ(d.Open("C:\\LOCKED.TXT", OpenMode::Read, file), 0);
  d.Close(file);
  // Clearing ReadOnly is itself allowed on a read-only file, and is what lets the Erase after it
  // succeed.
  ASSERT_EQ(d.SetFAttr("C:\\LOCKED.TXT", DosAttr::Archive), 0);
  EXPECT_EQ(d.Erase("C:\\LOCKED.TXT"), 0);
  EXPECT_FALSE(HostExists("c/locked.txt"));
}

TEST_F(DosAttributes, CdromFilesAreReadOnlyAndKeepTheirAttributes) {
  MakeHostDir("cd/dir");
  WriteHost("cd/file.txt", "disc");
  Dos& d = MakeDos({Drive{'D', Host("cd"), DriveKind::Cdrom}});
  // ReadOnly comes from the kind of the drive, since the host file was written with no special
  // mode. The directory in the next check does not get the bit.
  EXPECT_EQ(Attr("D:\\FILE.TXT"), DosAttr::ReadOnly | DosAttr::Archive);
  EXPECT_EQ(Attr("D:\\DIR"), DosAttr::Directory);
  EXPECT_EQ(d.SetFAttr("D:\\FILE.TXT", DosAttr::Archive), DosError::AccessDenied);
  EXPECT_EQ(Stored("cd/file.txt"), "(none)");
}

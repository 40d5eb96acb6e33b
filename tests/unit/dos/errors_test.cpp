/*
 * Pins down which DOS error number DosErrorFromErrno gives for a host errno, by running one table
 * of cases through it. The drive kind and the operation are part of the input because the errno
 * alone does not settle the answer.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos/dos.h"

TEST(DosErrors, EveryHostErrorHasItsDosNumber) {
  using K = DriveKind;
  using O = DosOperation;
  // ENOENT is 2 for a lookup but 3 when making a directory. EROFS is 5 on a fixed or network drive
  // and 150 on a removable or CD-ROM one. EIO is 160 for a write and 161 for a read or lookup.
  struct Case {
    int errorNumber;
    K kind;
    O operation;
    int dos;
  } cases[] = {
      {0, K::Fixed, O::Read, 0},
      {ENOENT, K::Fixed, O::Lookup, 2},
      {ENOENT, K::Fixed, O::MakeDirectory, 3},
      {ENOTDIR, K::Fixed, O::Lookup, 3},
      {ENAMETOOLONG, K::Fixed, O::Lookup, 3},
      {ELOOP, K::Fixed, O::Lookup, 3},
      {EACCES, K::Fixed, O::Write, 5},
      {EPERM, K::Fixed, O::Write, 5},
      {EISDIR, K::Fixed, O::Write, 5},
      {EBUSY, K::Fixed, O::Other, 5},
      {ENOTEMPTY, K::Fixed, O::Other, 5},
      {EEXIST, K::Fixed, O::MakeDirectory, 5},
      {EROFS, K::Fixed, O::Write, 5},
      {EROFS, K::Network, O::Write, 5},
      {EROFS, K::Removable, O::Write, 150},
      {EROFS, K::Cdrom, O::Write, 150},
      {EMFILE, K::Fixed, O::Read, 4},
      {ENFILE, K::Fixed, O::Read, 4},
      {EBADF, K::Fixed, O::Read, 6},
      {EXDEV, K::Fixed, O::Other, 17},
      {ENOSPC, K::Fixed, O::Write, 101},
      {EDQUOT, K::Fixed, O::Write, 101},
      {EFBIG, K::Fixed, O::Write, 101},
      {ENOMEDIUM, K::Removable, O::Read, 152},
      {ENXIO, K::Fixed, O::Read, 152},
      {ENODEV, K::Fixed, O::Read, 152},
      {ESTALE, K::Network, O::Lookup, 152},
      {ENOTCONN, K::Network, O::Lookup, 152},
      {ETIMEDOUT, K::Network, O::Read, 152},
      {EHOSTDOWN, K::Network, O::Read, 152},
      {EMEDIUMTYPE, K::Removable, O::Read, 157},
      {EIO, K::Fixed, O::Write, 160},
      {EIO, K::Fixed, O::Read, 161},
      {EIO, K::Fixed, O::Lookup, 161},
      {EINVAL, K::Fixed, O::Other, 162},
      {ENOMEM, K::Fixed, O::Read, 162},
  };
  // EXPECT keeps the loop going, so one run shows all wrong rows.
  for (const auto& c : cases)
    EXPECT_EQ(DosErrorFromErrno(c.errorNumber, c.kind, c.operation), c.dos) << c.errorNumber;
}

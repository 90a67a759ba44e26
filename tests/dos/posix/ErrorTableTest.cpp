/*
 * Checks errorFromErrno row by row: each host errno must give the expected DOS code, extended code
 * and critical error. The three are compared separately because they can differ for one errno.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "dos/posix/ErrorTable.h"

namespace tolvarn::test {
namespace {

using dos::Critical;
namespace code = dos::code;

TEST(ErrnoTable, HostErrorsReadAsDosReports) {
  // EBUSY and EAGAIN both read as AccessDenied, and only the extended code tells a sharing
  // violation from a lock violation. EIO and EINVAL share the extended code 31, but EIO is also a
  // critical failure. On Linux EAGAIN and EWOULDBLOCK are the same number, so their rows must
  // agree.
  const struct {
    int hostErrno;
    std::uint16_t code;
    std::uint16_t extended;
    Critical critical;
  } cases[] = {
      {ENOENT, code::FileNotFound, code::FileNotFound, Critical::None},
      {ENOTDIR, code::PathNotFound, code::PathNotFound, Critical::None},
      {ENAMETOOLONG, code::PathNotFound, code::PathNotFound, Critical::None},
      {ELOOP, code::PathNotFound, code::PathNotFound, Critical::None},
      {EMFILE, code::NoHandle, code::NoHandle, Critical::None},
      {ENFILE, code::NoHandle, code::NoHandle, Critical::None},
      {EACCES, code::AccessDenied, code::AccessDenied, Critical::None},
      {EPERM, code::AccessDenied, code::AccessDenied, Critical::None},
      {EISDIR, code::AccessDenied, code::AccessDenied, Critical::None},
      {EBUSY, code::AccessDenied, code::SharingViolation, Critical::None},
      {ETXTBSY, code::AccessDenied, code::SharingViolation, Critical::None},
      {EAGAIN, code::AccessDenied, code::LockViolation, Critical::None},
      {EWOULDBLOCK, code::AccessDenied, code::LockViolation, Critical::None},
      {ENOSPC, code::AccessDenied, code::CannotMakeEntry, Critical::None},
      {EDQUOT, code::AccessDenied, code::CannotMakeEntry, Critical::None},
      {EBADF, code::InvalidHandle, code::InvalidHandle, Critical::None},
      {EPIPE, code::BrokenPipe, code::BrokenPipe, Critical::None},
      {EROFS, code::CriticalFailure, 19, Critical::WriteProtect},
      {EIO, code::CriticalFailure, 31, Critical::GeneralFailure},
      {ENXIO, code::CriticalFailure, 20, Critical::UnknownUnit},
      {ENODEV, code::CriticalFailure, 20, Critical::UnknownUnit},
      {EINVAL, 31, 31, Critical::None},
      {EINTR, 31, 31, Critical::None},
  };
  for (const auto& entry : cases) {
    // Names the row by its errno, since a failed comparison alone would not show which one it was.
    SCOPED_TRACE(entry.hostErrno);
    const dos::Error error = dos::posix::errorFromErrno(entry.hostErrno);
    EXPECT_EQ(error.code, entry.code);
    EXPECT_EQ(error.extended, entry.extended);
    EXPECT_EQ(error.critical, entry.critical);
  }
}

}  // namespace
}  // namespace tolvarn::test

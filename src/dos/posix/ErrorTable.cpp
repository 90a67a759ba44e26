#include "dos/posix/ErrorTable.h"

#include <cerrno>

namespace tolvarn::dos::posix {

namespace {

// General failure: what DOS reports when nothing more precise fits.
constexpr std::uint16_t GeneralFailureCode = 31;
// The extended codes function 59h gives after a critical error.
constexpr std::uint16_t WriteProtectedExtended = 19;
constexpr std::uint16_t UnknownUnitExtended = 20;

Error critical(Critical kind, std::uint16_t extended) {
  return Error{code::CriticalFailure, extended, kind, false};
}

// Access denied, with the extended error telling why.
Error deniedBecause(std::uint16_t extended) {
  return Error{code::AccessDenied, extended, Critical::None, false};
}

}  // namespace

Error errorFromErrno(int hostErrno) {
  switch (hostErrno) {
    case ENOENT: return Error::of(code::FileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return Error::of(code::PathNotFound);
    case EMFILE:
    case ENFILE: return Error::of(code::NoHandle);
    case EACCES:
    case EPERM:
    case EISDIR: return Error::of(code::AccessDenied);
    case EBUSY:
    case ETXTBSY: return deniedBecause(code::SharingViolation);
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return deniedBecause(code::LockViolation);
    // A full disk or quota when an entry is made: the directory cannot take it.
    case ENOSPC:
    case EDQUOT: return deniedBecause(code::CannotMakeEntry);
    case EBADF: return Error::of(code::InvalidHandle);
    case EPIPE: return Error::of(code::BrokenPipe);
    case EEXIST: return Error::of(code::FileExists);
    case ENOMEM: return Error::of(code::OutOfMemory);
    case EROFS: return critical(Critical::WriteProtect, WriteProtectedExtended);
    case EIO: return critical(Critical::GeneralFailure, GeneralFailureCode);
    case ENXIO:
    case ENODEV: return critical(Critical::UnknownUnit, UnknownUnitExtended);
    default: return Error::of(GeneralFailureCode);
  }
}

}  // namespace tolvarn::dos::posix

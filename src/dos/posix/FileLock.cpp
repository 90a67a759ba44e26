/*
 * Turns a DOS access and sharing mode into a whole-file host lock and takes it on an open
 * descriptor. The mode is first mapped to a lock kind; taking it then polls without blocking until
 * it succeeds, fails for good or runs out of time. The lock belongs to the open file description,
 * not to the process.
 */
#include "dos/posix/FileLock.h"

#include <fcntl.h>

#include <cerrno>
#include <thread>

#include "dos/posix/ErrnoTable.h"

namespace tolvarn::dos::posix {

FileLock lockFor(Access access, Sharing sharing) {
  const bool reads = access != Access::Write;
  const bool writes = access != Access::Read;
  switch (sharing) {
    case Sharing::DenyNone: return FileLock::None;
    case Sharing::Compatibility: return writes ? FileLock::Exclusive : FileLock::Shared;
    // A shared lock needs a descriptor open for reading, so write-only access takes Exclusive.
    case Sharing::DenyWrite: return reads ? FileLock::Shared : FileLock::Exclusive;
    // No lock bars readers alone, so denying reads bars writers too.
    case Sharing::DenyRead:
    case Sharing::DenyAll: return writes ? FileLock::Exclusive : FileLock::Shared;
  }
  return FileLock::Exclusive;
}

namespace {

bool isConflict(int hostErrno) { return hostErrno == EAGAIN || hostErrno == EACCES; }

bool locksUnsupported(int hostErrno) {
  return hostErrno == EINVAL || hostErrno == ENOLCK || hostErrno == EOPNOTSUPP;
}

}  // namespace

Result<void> takeLock(int fd, FileLock lock, std::chrono::milliseconds retryFor) {
  if (lock == FileLock::None) return {};

  // Zeroed because F_OFD_SETLK refuses a nonzero l_pid with EINVAL, which would pass below as
  // locks being unsupported.
  struct flock wholeFile {};
  wholeFile.l_type = lock == FileLock::Shared ? F_RDLCK : F_WRLCK;
  wholeFile.l_whence = SEEK_SET;
  wholeFile.l_start = 0;
  wholeFile.l_len = 0;  // to the end, however long the file grows

  const auto deadline = std::chrono::steady_clock::now() + retryFor;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &wholeFile) == 0) return {};
    const int failure = errno;
    if (failure == EINTR) continue;
    if (locksUnsupported(failure)) return {};
    if (!isConflict(failure)) return errorFromErrno(failure);
    // Tested after the attempt, so a retryFor of zero still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      return Error{code::AccessDenied, code::SharingViolation, Critical::None, false};
    }
    std::this_thread::sleep_for(SharingRetryInterval);
  }
}

}  // namespace tolvarn::dos::posix

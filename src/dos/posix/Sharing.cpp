#include "dos/posix/Sharing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>

#include <cerrno>

#include "dos/posix/ErrorTable.h"

namespace tolvarn::dos::posix {

FileLock lockFor(Access access, Sharing sharing) {
  const bool reads = access != Access::Write;
  const bool writes = access != Access::Read;
  switch (sharing) {
    case Sharing::DenyNone: return FileLock::None;
    case Sharing::Compatibility: return writes ? FileLock::Exclusive : FileLock::Shared;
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

// The only state the alarm's handler touches: the wait has lasted too long.
volatile sig_atomic_t waitExpired = 0;

void noteExpired(int) { waitExpired = 1; }

// Waits in the kernel for the lock, so that it is granted the moment its
// holder lets go, until `limit` has passed.
Result<void> waitForLock(int fd, struct flock& lock, std::chrono::milliseconds limit) {
  struct sigaction alarm {};
  alarm.sa_handler = noteExpired;
  sigemptyset(&alarm.sa_mask);
  alarm.sa_flags = 0;  // no SA_RESTART: the alarm must end the wait
  struct sigaction previous {};
  sigaction(SIGALRM, &alarm, &previous);
  waitExpired = 0;
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(micros / 1000000);
  timer.it_value.tv_usec = static_cast<suseconds_t>(micros % 1000000);
  setitimer(ITIMER_REAL, &timer, nullptr);

  int failure = 0;
  while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
    failure = errno;
    // Another signal (a break among them) only interrupts the wait.
    if (failure == EINTR && !waitExpired) continue;
    break;
  }
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &previous, nullptr);

  if (failure == 0 || (failure == EINTR && waitExpired && ::fcntl(fd, F_OFD_SETLK, &lock) == 0)) {
    return {};
  }
  if (failure != EINTR && failure != EDEADLK && !isConflict(failure)) {
    return errorFromErrno(failure);
  }
  return Error{code::AccessDenied, code::SharingViolation, Critical::None, false};
}

}  // namespace

Result<void> takeLock(int fd, FileLock lock, std::chrono::milliseconds retryFor) {
  if (lock == FileLock::None) return {};

  struct flock wholeFile {};
  wholeFile.l_type = lock == FileLock::Shared ? F_RDLCK : F_WRLCK;
  wholeFile.l_whence = SEEK_SET;
  wholeFile.l_start = 0;
  wholeFile.l_len = 0;  // to the end, however long the file grows

  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &wholeFile) == 0) return {};
    const int failure = errno;
    if (failure == EINTR) continue;
    if (locksUnsupported(failure)) return {};
    if (!isConflict(failure)) return errorFromErrno(failure);
    if (retryFor.count() <= 0) {
      return Error{code::AccessDenied, code::SharingViolation, Critical::None, false};
    }
    return waitForLock(fd, wholeFile, retryFor);
  }
}

}  // namespace tolvarn::dos::posix

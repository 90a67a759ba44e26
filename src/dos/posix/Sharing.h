#pragma once

#include <chrono>
#include <cstdint>

#include "dos/FileSystem.h"

namespace tolvarn::dos::posix {

// What an open's sharing mode bars other opens of the same file from doing,
// kept as a lock on the whole file that belongs to the open file description:
// it holds between two opens in one process as well as between processes, and
// it goes when the description is closed.
enum class FileLock : std::uint8_t {
  None,       // bars nothing, and nothing bars it
  Shared,     // bars writers; other readers may share
  Exclusive,  // bars writers and readers
};

// The lock for an open of a file. A host descriptor can hold a read lock only
// when it reads and a write lock only when it writes, so where the sharing
// mode would ask for the other kind the open takes the kind it can hold.
FileLock lockFor(Access access, Sharing sharing);

// How long a conflict is retried before it counts as a sharing violation:
// long enough for another run to finish with the file.
constexpr std::chrono::milliseconds DefaultSharingRetry{2000};

// Takes `lock` on the open file `fd`. A conflict is waited out in the kernel,
// which grants the lock the moment its holder lets go, for up to `retryFor`
// (the wait is timed with the real-time interval timer and SIGALRM), then
// reported as access denied with the extended error "sharing violation". A host file system that
// keeps no locks lets the open go ahead unlocked, as DOS does without SHARE.
Result<void> takeLock(int fd, FileLock lock, std::chrono::milliseconds retryFor);

}  // namespace tolvarn::dos::posix

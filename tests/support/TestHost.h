#pragma once

// The host under the tests of the program's logic. They take the host's file
// system and clock from here and name no host themselves, so that they run
// unchanged on another host once this file names its classes.

#include <chrono>

#include "dos/posix/Clock.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/HostAccess.h"

namespace tolvarn::test {

// Reads the drive variables and the working directory when it is made.
using HostFileSystem = dos::posix::PosixFileSystem;
using HostClock = dos::posix::PosixClock;
// The host's own answers, over the drives of the file system it is made with.
using HostAccessOnHost = dos::posix::PosixHostAccess;

inline const dos::posix::PosixFileSystemOptions WithoutRetry{.sharingRetry =
                                                                 std::chrono::milliseconds(0)};
// The host's file system for one that must not wait: an open that another's
// sharing mode bars fails at once instead of trying again for a while.
inline HostFileSystem hostFileSystemWithoutRetry() { return HostFileSystem(WithoutRetry); }

}  // namespace tolvarn::test

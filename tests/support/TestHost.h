#pragma once

// The host under the tests of the program's logic. They take the host's file
// system and clock from here and name no host themselves, so that they run
// unchanged on either host.

#include <chrono>

#if defined(TOLVARN_MSDOS)
#include "support/FixedClock.h"
#include "support/MemoryFileSystem.h"
#include "support/NoHostAccess.h"
#elif defined(_WIN32)
#include "dos/win32/Clock.h"
#include "dos/win32/FileSystem.h"
#include "dos/win32/HostAccess.h"
#else
#include "dos/posix/Clock.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/HostAccess.h"
#endif

namespace tolvarn::test {

#if defined(TOLVARN_MSDOS)
// The DOS build's tests run on no host of their own: the host's file system
// is the in-memory DOS file system, its clock a fixed one, its host access
// one that serves nothing (a run never asks for it), and a host drive is
// never made (its cases are skipped).
using HostFileSystem = MemoryFileSystem;
using HostClock = FixedClock;
using HostAccessOnHost = NoHostAccess;
#define TOLVARN_HOST_DRIVE_C_IS_SCRATCH 0
#elif defined(_WIN32)
using HostFileSystem = dos::win32::Win32FileSystem;
using HostClock = dos::win32::Win32Clock;
using HostAccessOnHost = dos::win32::Win32HostAccess;
inline const dos::win32::Win32FileSystemOptions WithoutRetry{.sharingRetry =
                                                                 std::chrono::milliseconds(0)};
// Drive C: is the system's own: a test cannot lay it over a scratch directory.
#define TOLVARN_HOST_DRIVE_C_IS_SCRATCH 0
#else
// Reads the drive variables and the working directory when it is made.
using HostFileSystem = dos::posix::PosixFileSystem;
using HostClock = dos::posix::PosixClock;
using HostAccessOnHost = dos::posix::PosixHostAccess;
inline const dos::posix::PosixFileSystemOptions WithoutRetry{.sharingRetry =
                                                                 std::chrono::milliseconds(0)};
// The drive variables lay drive C: over a scratch directory (ScratchDrive).
#define TOLVARN_HOST_DRIVE_C_IS_SCRATCH 1
#endif

#ifdef _WIN32
// A search lists a file whose name is no 8.3 name under its short name, so
// a pattern's deletion takes it too.
inline constexpr bool HostListsLongNamesByShortNames = true;
#else
// The POSIX host shows a DOS program no name that is no 8.3 name.
inline constexpr bool HostListsLongNamesByShortNames = false;
#endif

#if defined(_WIN32) || defined(TOLVARN_MSDOS)
// Windows's share modes bind every program, as the in-memory DOS file
// system's do, so a test reads no file that a run holds open for writing in
// a mode that shares nothing.
inline constexpr bool TestReadsPassTheSharing = false;
#else
// The run's sharing is held by locks that a test's plain reads never ask for.
inline constexpr bool TestReadsPassTheSharing = true;
#endif

}  // namespace tolvarn::test

#pragma once

// The host under the tests of the program's logic. They take the host's file
// system and clock from here and name no host themselves, so that they run
// unchanged on either host.

#include <chrono>

#if defined(TOLVARN_MSDOS)
#include "support/FixedClock.h"
#include "support/NoHostAccess.h"
#include "support/msdos/HostFiles.h"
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
// The DOS build's tests run on the MS-DOS host's file system, drive C: the
// directory DOSBox mounts for the tests; the clock is a fixed one and the
// host access one that serves nothing (a run never asks for it).
using HostFileSystem = MsdosHostFiles;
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

#if defined(TOLVARN_MSDOS)
// DOS makes no file whose name is no 8.3 name: it cuts the name to 8.3
// (a test cannot lay one on the host drive through DOS).
inline constexpr bool HostMakesLongNames = false;
inline constexpr bool HostListsLongNamesByShortNames = false;
#elif defined(_WIN32)
inline constexpr bool HostMakesLongNames = true;
// A search lists a file whose name is no 8.3 name under its short name, so
// a pattern's deletion takes it too.
inline constexpr bool HostListsLongNamesByShortNames = true;
#else
inline constexpr bool HostMakesLongNames = true;
// The POSIX host shows a DOS program no name that is no 8.3 name.
inline constexpr bool HostListsLongNamesByShortNames = false;
#endif

#if defined(TOLVARN_MSDOS)
// DOS finds a device name only in a directory that is there (a batch file's
// IF EXIST DIR\NUL tells a directory by it); in a missing one the open is
// path not found, on MS-DOS and DOSBox alike.
inline constexpr bool HostFindsDevicesInMissingDirectories = false;
#else
inline constexpr bool HostFindsDevicesInMissingDirectories = true;
#endif

#if defined(TOLVARN_MSDOS)
// The DOS build's tests run under DOSBox, whose DOS differs from MS-DOS in
// these (docs/MSDOS.md, what DOSBox cannot show); on MS-DOS each is true.
// DOSBox ignores the sharing modes of 3Dh: every second open is let in, so
// a test reads what a run holds, and another program may write it.
inline constexpr bool TestReadsPassTheSharing = true;
inline constexpr bool HostEnforcesSharing = false;
// DOSBox sets no attribute (4301h answers success and changes nothing): the
// host drive cannot hold a read-only or a system file.
inline constexpr bool HostKeepsAttributes = false;
// DOSBox's NUL answers a read with as many bytes as asked, MS-DOS's with
// none.
inline constexpr bool HostNulReadsAsEmpty = false;
#elif defined(_WIN32)
// Windows's share modes bind every program, as the in-memory DOS file
// system's do, so a test reads no file that a run holds open for writing in
// a mode that shares nothing.
inline constexpr bool TestReadsPassTheSharing = false;
inline constexpr bool HostEnforcesSharing = true;
inline constexpr bool HostKeepsAttributes = true;
inline constexpr bool HostNulReadsAsEmpty = true;
#else
// The run's sharing is held by locks that a test's plain reads never ask for.
inline constexpr bool TestReadsPassTheSharing = true;
inline constexpr bool HostEnforcesSharing = true;
inline constexpr bool HostKeepsAttributes = true;
inline constexpr bool HostNulReadsAsEmpty = true;
#endif

}  // namespace tolvarn::test

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dos/FileSystem.h"

namespace tolvarn::test {

class MemoryFileSystem;
struct HostDrive;

// Where a test's drive C: lies: a scratch directory on the real host, or the
// in-memory DOS file system.
enum class DriveKind { Host, Memory };
#ifdef TOLVARN_MSDOS
// The memory drive first: a case whose host half DOSBox cannot hold is
// skipped there (TestHost.h), after its memory half ran.
inline constexpr DriveKind BothDrives[] = {DriveKind::Memory, DriveKind::Host};
#else
inline constexpr DriveKind BothDrives[] = {DriveKind::Host, DriveKind::Memory};
#endif
const char* nameOf(DriveKind kind);

// Drive C: for one test, its root the current directory, and the file system
// over it. Names are relative to the root, with / or \ between components.
class TestDrive {
 public:
  explicit TestDrive(DriveKind kind);
  ~TestDrive();
  TestDrive(const TestDrive&) = delete;
  TestDrive& operator=(const TestDrive&) = delete;

  DriveKind kind() const { return kind_; }
  dos::FileSystem& files() { return *files_; }

  void write(std::string_view relative, std::string_view bytes) const;
  void makeDirectory(std::string_view relative) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  // Marks a file read-only: the attribute on DOS, the owner's write bit on a
  // POSIX host.
  void makeReadOnly(std::string_view relative) const;
  // An entry that is no ordinary file: a FIFO on a POSIX host, a file with
  // the system attribute on Windows, on DOS and in memory.
  void makeSystemEntry(std::string_view relative) const;
  // Makes a directory of the drive the current one (on the host, the working
  // directory) until the drive goes.
  void enter(std::string_view relative) const;
  // A new file system of the host over this drive, as another program or a
  // later run sees it, which takes the current directory as it is now.
  std::unique_ptr<dos::FileSystem> hostFilesAnew() const;
  // The host path of a name on a host drive.
  std::string hostPath(std::string_view relative) const;

 private:
  DriveKind kind_;
  std::unique_ptr<HostDrive> host_;  // the scratch directory, on the host drive
  MemoryFileSystem* memory_ = nullptr;  // the file system, on the memory drive
  std::unique_ptr<dos::FileSystem> files_;
};

}  // namespace tolvarn::test

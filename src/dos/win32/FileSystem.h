#pragma once

#include <chrono>
#include <map>
#include <string>

#include "dos/FileSystem.h"
#include "dos/win32/Sharing.h"

namespace tolvarn::dos::win32 {

// What a test may set about the layer; the program takes the defaults.
struct Win32FileSystemOptions {
  // How long an open that conflicts with another open's sharing mode retries.
  std::chrono::milliseconds sharingRetry = DefaultSharingRetry;
};

// Whether a name leads to a file marked read-only. The layer keeps the mark
// itself, so that no user may write or delete such a file, the one whose
// rights pass every check (as under Wine run by root) included.
bool isReadOnlyFile(const std::wstring& path);

// The DOS file functions over Win32 files: a table of DOS handles, each
// holding a Win32 HANDLE; 0 to 2 are the process's standard handles.
class Win32FileSystem final : public FileSystem {
 public:
  explicit Win32FileSystem(Win32FileSystemOptions options = {});
  ~Win32FileSystem() override;  // closes what the program left open
  Win32FileSystem(const Win32FileSystem&) = delete;
  Win32FileSystem& operator=(const Win32FileSystem&) = delete;

  char currentDrive() override;
  bool driveExists(char letter) override;
  Result<std::string> currentDirectory(char letter) override;

  Result<Handle> open(const std::string& name, Access access, Sharing sharing) override;
  Result<Handle> create(const std::string& name, std::uint8_t attributes) override;
  Result<Handle> createNew(const std::string& name, std::uint8_t attributes) override;
  Result<std::size_t> read(Handle handle, std::span<std::uint8_t> buffer) override;
  Result<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) override;
  Result<std::uint64_t> seek(Handle handle, SeekFrom from, std::int64_t offset) override;
  Result<void> truncate(Handle handle) override;
  Result<void> close(Handle handle) override;

  Result<DeviceInfo> deviceInfo(Handle handle) override;
  Result<void> setRawMode(Handle handle) override;

  Result<FileId> fileId(const std::string& name) override;
  Result<void> remove(const std::string& name) override;
  Result<FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributes,
                               Search& search) override;
  Result<FoundEntry> findNext(Search& search) override;

  // For the host access: a file by its host path, in this handle table.
  Result<Handle> openHostFile(const std::string& hostPath);

 private:
  struct OpenFile {
    void* handle = nullptr;  // HANDLE
    bool owned = true;       // false for the standard handles, which stay open
    bool characterDevice = false;
    bool disk = false;     // a file on a disk, whose reads never wait for long
    bool console = false;  // a console input or screen buffer
    Access access = Access::Read;
    bool rawMode = false;  // setRawMode changed the console input; close restores it
    unsigned long savedMode = 0;
    bool written = false;  // data or length changed: the close flushes it
    std::string typedAhead;  // console input converted but not yet read
  };

  Result<Handle> createFile(const std::string& name, std::uint8_t attributes, bool replace);
  // Registers an open HANDLE under the lowest free DOS handle from 5 on (0 to
  // 4 are the standard handles of DOS).
  Result<Handle> addHandle(OpenFile file);
  OpenFile* openFile(Handle handle);

  Win32FileSystemOptions options_;
  std::map<Handle, OpenFile> handles_;
};

}  // namespace tolvarn::dos::win32

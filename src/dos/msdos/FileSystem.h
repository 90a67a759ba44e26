#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "dos/FileSystem.h"
#include "dos/msdos/Break.h"

namespace tolvarn::dos::msdos {

// The open mode byte of function 3Dh: the access in bits 0-2, the sharing
// mode in bits 4-6, exactly as the program asks for them.
std::uint8_t openModeOf(Access access, Sharing sharing);

// The DOS file functions themselves. Handles are DOS's own; the layer keeps
// only what a handle's close must know.
class MsdosFileSystem final : public FileSystem {
 public:
  explicit MsdosFileSystem(BreakWatch& breaks) : breaks_(breaks) {}
  ~MsdosFileSystem() override;  // the console's input mode as it was
  MsdosFileSystem(const MsdosFileSystem&) = delete;
  MsdosFileSystem& operator=(const MsdosFileSystem&) = delete;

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

  // For the host access and the changes of a file: the same calls by name.
  Result<std::uint8_t> attributesOf(const std::string& name);  // function 4300h
  Result<void> rename(const std::string& from, const std::string& to);  // function 56h
  Result<std::string> trueName(const std::string& name);  // function 60h
  // Function 3Dh without the fallback to a change's kept copy.
  Result<Handle> openExactly(const std::string& name, Access access, Sharing sharing);
  // Every byte, across short writes; a write that stores nothing is code 39.
  Result<void> writeAll(Handle handle, std::span<const std::uint8_t> bytes);

 private:
  // Function 68h: the file's data and directory entry on the disk now.
  Result<void> commit(Handle handle);
  Result<Handle> createFile(std::uint16_t function, const std::string& name,
                            std::uint8_t attributes);
  Result<std::uint16_t> deviceWord(Handle handle);

  // What the layer changed or must do at the close.
  struct Opened {
    bool written = false;        // the close commits it first
    bool rawChanged = false;     // the device word before setRawMode
    std::uint16_t savedWord = 0;
  };
  BreakWatch& breaks_;
  std::map<Handle, Opened> opened_;
};

}  // namespace tolvarn::dos::msdos

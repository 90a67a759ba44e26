#pragma once

#include <termios.h>

#include <map>
#include <string>

#include "dos/FileSystem.h"
#include "dos/posix/HostNames.h"

namespace tolvarn::dos::posix {

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem();
  ~PosixFileSystem() override;  // closes what the program left open
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  char currentDrive() override;
  bool driveExists(char letter) override;
  Result<std::string> currentDirectory(char letter) override;

  Result<Handle> open(const std::string& name, Access access, Sharing sharing) override;
  Result<Handle> create(const std::string& name, std::uint8_t attributes) override;
  Result<std::size_t> read(Handle handle, std::span<std::uint8_t> buffer) override;
  Result<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) override;
  Result<std::uint32_t> seek(Handle handle, SeekFrom from, std::int32_t offset) override;
  Result<void> truncate(Handle handle) override;
  Result<void> close(Handle handle) override;

  Result<DeviceInfo> deviceInfo(Handle handle) override;
  Result<void> setRawMode(Handle handle) override;

  Result<void> remove(const std::string& name) override;
  Result<FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributes,
                               Search& search) override;
  Result<FoundEntry> findNext(Search& search) override;

 private:
  struct OpenFile {
    int fd = -1;
    bool characterDevice = false;
    bool console = false;  // CON: the terminal, or a terminal on a standard handle
    Access access = Access::Read;
    Sharing sharing = Sharing::Compatibility;
    bool rawMode = false;  // setRawMode changed the terminal; close restores it
    termios savedMode{};
  };
  // The open file behind a handle, or nullptr when the handle is not open.
  OpenFile* openFile(Handle handle);
  // Registers an open host file under the lowest free handle from 5 on (0 to
  // 4 are the standard handles of DOS); the host's descriptor limit bounds it.
  Handle addHandle(OpenFile file);
  Result<Handle> openDevice(const std::string& devicePath, Access access, Sharing sharing,
                            bool console);

  HostNames names_;
  std::map<Handle, OpenFile> handles_;
};

}  // namespace tolvarn::dos::posix

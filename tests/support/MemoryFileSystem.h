#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"

namespace tolvarn::test {

// A DOS file system held in memory, for the tests of the program's logic and
// for the fuzz targets: drives of 8.3 names that hold files with attributes,
// handles opened with DOS's access and sharing modes (each open counts as
// another program's, so two of them conflict as SHARE decides), the DOS
// error codes of each failure, the character devices, and a disk that can
// fill up. Names are full DOS names (C:\DIR\NAME.EXT) or device names, as
// the program passes them.
class MemoryFileSystem final : public dos::FileSystem {
 public:
  MemoryFileSystem();  // drive C: with an empty root as its current directory
  ~MemoryFileSystem() override;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // Setting up and looking, outside DOS. Names here are full DOS names too.
  void addDrive(char letter);
  void setCurrentDirectory(char letter, const std::string& directory);  // "FAX\IN"
  // A file with its bytes, made with the directories on its way.
  void put(const std::string& name, const std::string& bytes,
           std::uint8_t attributes = dos::attribute::Normal);
  void makeDirectory(const std::string& name);
  void setAttributes(const std::string& name, std::uint8_t attributes);
  std::optional<std::string> contents(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The bytes a read of the serial port (AUX, COM1 to COM4) gives.
  std::string deviceInput;
  // What was written to standard output (handle 1) and standard error (2).
  std::string standardOutput;
  std::string standardError;
  // Bytes the disk can still take; none: no limit.
  std::optional<std::size_t> freeSpace;
  std::size_t openHandles() const { return handles_.size(); }

  char currentDrive() override { return 'C'; }
  bool driveExists(char letter) override;
  dos::Result<std::string> currentDirectory(char letter) override;

  dos::Result<dos::Handle> open(const std::string& name, dos::Access access,
                                dos::Sharing sharing) override;
  dos::Result<dos::Handle> create(const std::string& name, std::uint8_t attributes) override;
  dos::Result<dos::Handle> createNew(const std::string& name, std::uint8_t attributes) override;
  dos::Result<std::size_t> read(dos::Handle handle, std::span<std::uint8_t> buffer) override;
  dos::Result<std::size_t> write(dos::Handle handle, std::span<const std::uint8_t> bytes) override;
  dos::Result<std::uint64_t> seek(dos::Handle handle, dos::SeekFrom from,
                                  std::int64_t offset) override;
  dos::Result<void> truncate(dos::Handle handle) override;
  dos::Result<void> close(dos::Handle handle) override;

  dos::Result<dos::DeviceInfo> deviceInfo(dos::Handle handle) override;
  dos::Result<void> setRawMode(dos::Handle handle) override;

  dos::Result<dos::FileId> fileId(const std::string& name) override;
  dos::Result<void> remove(const std::string& name) override;
  dos::Result<dos::FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributes,
                                         dos::Search& search) override;
  dos::Result<dos::FoundEntry> findNext(dos::Search& search) override;

 private:
  struct Node {
    bool directory = false;
    std::uint8_t attributes = dos::attribute::Normal;
    std::string bytes;
    std::uint64_t index = 0;
    std::map<std::string, std::unique_ptr<Node>> entries;  // by 8.3 name in capitals
  };
  enum class Device { None, Null, Console, Serial, Printer, StandardOutput, StandardError };
  struct OpenFile {
    Node* node = nullptr;  // null for a device
    Device device = Device::None;
    dos::Access access = dos::Access::Read;
    dos::Sharing sharing = dos::Sharing::Compatibility;
    std::uint64_t position = 0;
  };
  // Where a name leads: its directory, the last component, and the entry
  // there if it exists. Code 3 when the directory is missing.
  struct Place {
    Node* directory = nullptr;
    std::string last;
    Node* entry = nullptr;
  };

  static Device deviceNamed(std::string_view lastComponent);
  dos::Result<Place> locate(const std::string& name) const;
  Node* makeDirectories(const std::string& name);
  dos::Result<dos::Handle> createFile(const std::string& name, std::uint8_t attributes,
                                      bool replace);
  // Whether opening `node` so would meet another open's sharing mode.
  bool conflicts(const Node* node, dos::Access access, dos::Sharing sharing) const;
  dos::Handle addHandle(OpenFile file);
  OpenFile* openFile(dos::Handle handle);

  std::map<char, std::unique_ptr<Node>> drives_;
  std::map<char, std::string> currentDirectories_;
  std::map<dos::Handle, OpenFile> handles_;
  std::uint64_t nextIndex_ = 1;
};

}  // namespace tolvarn::test

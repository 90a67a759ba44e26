/*
 * Serves one byte string to code that reads through dos::FileSystem, without touching the host. A
 * caller fills the public fields first; open rewinds a single read position, read copies from
 * there and moves it on, and deviceInfo reports the chosen kind. Names and handles are ignored
 * throughout, so there is one stream, not one per handle. Calls that would create, write, seek,
 * remove or search fail.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "dos/FileSystem.h"

namespace tolvarn::fuzz {

// A file system held in memory for the fuzz targets: drives C: and D:, and
// every name opens the same bytes, as a file or as a character device.
class MemoryFileSystem final : public dos::FileSystem {
 public:
  std::string bytes;
  bool characterDevice = false;
  std::string currentDirectoryOfC = "FAXDIR\\IN";

  char currentDrive() override { return 'C'; }
  // Must accept the same letters as currentDirectory, which fails with InvalidDrive for others.
  bool driveExists(char letter) override { return letter == 'C' || letter == 'D'; }
  dos::Result<std::string> currentDirectory(char letter) override {
    if (letter == 'C') return currentDirectoryOfC;
    if (letter == 'D') return std::string();
    return dos::Error::of(dos::code::InvalidDrive);
  }

  dos::Result<dos::Handle> open(const std::string&, dos::Access, dos::Sharing) override {
    // The position is shared, so a second open also rewinds a reader that is still in progress.
    position_ = 0;
    return dos::Handle{5};
  }
  dos::Result<dos::Handle> openHostFile(const std::string&) override {
    return dos::Error::of(dos::code::FileNotFound);
  }
  dos::Result<std::size_t> read(dos::Handle, std::span<std::uint8_t> buffer) override {
    // With 10 bytes and a buffer of 4, successive reads give 4, 4, 2 and then 0, which marks the
    // end. The subtraction is unsigned, so bytes must not be shortened between open and the last
    // read.
    const std::size_t n = std::min(buffer.size(), bytes.size() - position_);
    std::memcpy(buffer.data(), bytes.data() + position_, n);
    position_ += n;
    return n;
  }
  dos::Result<void> close(dos::Handle) override { return {}; }
  dos::Result<dos::DeviceInfo> deviceInfo(dos::Handle) override {
    dos::DeviceInfo info;
    info.characterDevice = characterDevice;
    return info;
  }
  dos::Result<void> setRawMode(dos::Handle) override { return {}; }

  dos::Result<dos::Handle> create(const std::string&, std::uint8_t) override { return refused(); }
  dos::Result<dos::Handle> createNew(const std::string&, std::uint8_t) override {
    return refused();
  }
  dos::Result<std::size_t> write(dos::Handle, std::span<const std::uint8_t>) override {
    return refused();
  }
  dos::Result<std::uint64_t> seek(dos::Handle, dos::SeekFrom, std::int64_t) override {
    return refused();
  }
  dos::Result<dos::FileId> fileId(const std::string&) override {
    return dos::Error::of(dos::code::FileNotFound);
  }
  dos::Result<std::string> hostName(const std::string&) override { return refused(); }
  dos::Result<std::vector<std::string>> hostNamesBeside(const std::string&) override {
    return refused();
  }
  dos::Result<void> truncate(dos::Handle) override { return refused(); }
  dos::Result<void> remove(const std::string&) override { return refused(); }
  dos::Result<dos::FoundEntry> findFirst(const std::string&, std::uint8_t, dos::Search&) override {
    return refused();
  }
  dos::Result<dos::FoundEntry> findNext(dos::Search&) override { return refused(); }

 private:
  static dos::Error refused() { return dos::Error::of(dos::code::InvalidFunction); }

  std::size_t position_ = 0;
};

}  // namespace tolvarn::fuzz

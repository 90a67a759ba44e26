#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/Forwarding.h"

namespace tolvarn::test {

// The real file system, with the failures a host cannot be made to produce on
// demand told by the test: failing opens, reads, writes and closes, a disk
// that fills up, handles that are character devices or the console, a refused
// raw mode. It records the opens and what each read and write was given, and
// the closes.
class ScriptedFiles : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  struct Open {
    std::string name;
    dos::Access access;
    dos::Sharing sharing;
  };

  std::optional<dos::Error> openFailure;
  std::optional<dos::Error> readFailure;
  std::optional<dos::Error> writeFailure;
  std::optional<dos::Error> closeFailure;  // after the file is closed
  std::optional<std::size_t> storeAtMost;  // for each write
  bool everyHandleIsADevice = false;
  bool devicesAreTheConsole = false;
  bool rawModeRefused = false;

  std::vector<Open> opens;
  std::vector<std::size_t> readSizes;  // what each system read asked for
  std::vector<std::string> writes;     // what each write was given
  std::vector<dos::Handle> closes;
  int rawModeCalls = 0;

  dos::Result<dos::Handle> open(const std::string& name, dos::Access access,
                                dos::Sharing sharing) override {
    opens.push_back(Open{name, access, sharing});
    if (openFailure) return *openFailure;
    return inner_.open(name, access, sharing);
  }
  dos::Result<std::size_t> read(dos::Handle handle, std::span<std::uint8_t> buffer) override {
    readSizes.push_back(buffer.size());
    if (readFailure) return *readFailure;
    return inner_.read(handle, buffer);
  }
  dos::Result<std::size_t> write(dos::Handle handle, std::span<const std::uint8_t> bytes) override {
    writes.emplace_back(bytes.begin(), bytes.end());
    if (writeFailure) return *writeFailure;
    if (storeAtMost) bytes = bytes.first(std::min(bytes.size(), *storeAtMost));
    return inner_.write(handle, bytes);
  }
  dos::Result<void> close(dos::Handle handle) override {
    closes.push_back(handle);
    const dos::Result<void> closed = inner_.close(handle);
    if (closeFailure) return *closeFailure;
    return closed;
  }
  dos::Result<dos::DeviceInfo> deviceInfo(dos::Handle handle) override {
    if (everyHandleIsADevice) {
      dos::DeviceInfo info;
      info.characterDevice = true;
      return info;
    }
    dos::Result<dos::DeviceInfo> info = inner_.deviceInfo(handle);
    if (info.ok() && devicesAreTheConsole && info.value().characterDevice) {
      info.value().consoleOutput = true;
    }
    return info;
  }
  dos::Result<void> setRawMode(dos::Handle handle) override {
    ++rawModeCalls;
    if (rawModeRefused) return dos::Error::of(dos::code::InvalidFunction);
    if (everyHandleIsADevice) return {};
    return inner_.setRawMode(handle);
  }
};

}  // namespace tolvarn::test

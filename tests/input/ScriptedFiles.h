#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/Forwarding.h"

namespace tolvarn::test {

// The real file system, with what the host cannot produce told by the test:
// failing opens and reads, handles that are character devices, a refused raw
// mode. It records the opens and counts the reads and closes.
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
  bool everyHandleIsADevice = false;
  bool rawModeRefused = false;

  std::vector<Open> opens;
  std::vector<std::size_t> readSizes;  // what each system read asked for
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
  dos::Result<void> close(dos::Handle handle) override {
    closes.push_back(handle);
    return inner_.close(handle);
  }
  dos::Result<dos::DeviceInfo> deviceInfo(dos::Handle handle) override {
    if (!everyHandleIsADevice) return inner_.deviceInfo(handle);
    dos::DeviceInfo info;
    info.characterDevice = true;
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

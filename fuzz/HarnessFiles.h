#pragma once

#include <set>
#include <string>

#include "dos/posix/DosNames.h"
#include "support/RunDoubles.h"

namespace tolvarn::fuzz {

// The host files as the whole-run target hands them to a run: standard
// output captured and not the console; every device but NUL opened as NUL,
// since a fuzzed name must neither wait on a terminal nor reach a printer or
// a serial port; and the handles the run holds counted, so that one left
// open at the end shows.
class HarnessFiles final : public test::StandardHandles {
 public:
  using StandardHandles::StandardHandles;

  std::size_t openHandles() const { return open_.size(); }

  dos::Result<dos::Handle> open(const std::string& name, dos::Access access,
                                dos::Sharing sharing) override {
    return counted(inner_.open(safeName(name), access, sharing));
  }
  dos::Result<dos::Handle> create(const std::string& name, std::uint8_t attributes) override {
    return counted(inner_.create(safeName(name), attributes));
  }
  dos::Result<dos::Handle> createNew(const std::string& name, std::uint8_t attributes) override {
    return counted(inner_.createNew(safeName(name), attributes));
  }
  dos::Result<void> close(dos::Handle handle) override {
    open_.erase(handle);
    return inner_.close(handle);
  }

 private:
  std::string safeName(const std::string& name) const {
    const auto device = names_.devicePath(name);
    return device && *device != "/dev/null" ? std::string("NUL") : name;
  }
  dos::Result<dos::Handle> counted(dos::Result<dos::Handle> opened) {
    if (opened.ok()) open_.insert(opened.value());
    return opened;
  }

  dos::posix::HostNames names_;  // only to tell which names the host layer takes for devices
  std::set<dos::Handle> open_;
};

}  // namespace tolvarn::fuzz

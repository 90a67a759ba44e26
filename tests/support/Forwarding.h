/*
 * Lets a test put a subclass of its own between the code it exercises and a file system, keyboard
 * or process. Arguments, results and errors go through unchanged, and all state, such as open
 * handles, stays in the wrapped object. The wrapper holds only a reference, so the wrapped object
 * must outlive it.
 */
#pragma once

// The test layer: each class passes every call on to another implementation
// of the same interface, so a test overrides only what the host cannot
// produce (another DOS version, a critical error) or counts the calls.

#include "dos/Services.h"

namespace tolvarn::test {

// Handles and search states come from the wrapped file system and have meaning only there. A
// subclass that makes up a handle of its own must therefore also override the calls that take one.
class ForwardingFileSystem : public dos::FileSystem {
 public:
  explicit ForwardingFileSystem(dos::FileSystem& inner) : inner_(inner) {}

  char currentDrive() override { return inner_.currentDrive(); }
  bool driveExists(char letter) override { return inner_.driveExists(letter); }
  dos::Result<std::string> currentDirectory(char letter) override {
    return inner_.currentDirectory(letter);
  }
  dos::Result<dos::Handle> open(const std::string& name, dos::Access access,
                                dos::Sharing sharing) override {
    return inner_.open(name, access, sharing);
  }
  dos::Result<dos::Handle> create(const std::string& name, std::uint8_t attributes) override {
    return inner_.create(name, attributes);
  }
  dos::Result<dos::Handle> createNew(const std::string& name, std::uint8_t attributes) override {
    return inner_.createNew(name, attributes);
  }
  // An override that answers with an error and does not call inner_ leaves the wrapped file's
  // position where it was.
  dos::Result<std::size_t> read(dos::Handle handle, std::span<std::uint8_t> buffer) override {
    return inner_.read(handle, buffer);
  }
  dos::Result<std::size_t> write(dos::Handle handle,
                                 std::span<const std::uint8_t> bytes) override {
    return inner_.write(handle, bytes);
  }
  dos::Result<std::uint64_t> seek(dos::Handle handle, dos::SeekFrom from,
                                  std::int64_t offset) override {
    return inner_.seek(handle, from, offset);
  }
  dos::Result<void> truncate(dos::Handle handle) override { return inner_.truncate(handle); }
  dos::Result<void> close(dos::Handle handle) override { return inner_.close(handle); }
  dos::Result<dos::DeviceInfo> deviceInfo(dos::Handle handle) override {
    return inner_.deviceInfo(handle);
  }
  dos::Result<void> setRawMode(dos::Handle handle) override { return inner_.setRawMode(handle); }
  dos::Result<dos::FileId> fileId(const std::string& name) override {
    return inner_.fileId(name);
  }
  dos::Result<void> remove(const std::string& name) override { return inner_.remove(name); }
  dos::Result<dos::FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributes,
                                         dos::Search& search) override {
    return inner_.findFirst(pattern, attributes, search);
  }
  dos::Result<dos::FoundEntry> findNext(dos::Search& search) override {
    return inner_.findNext(search);
  }

 protected:
  // Protected, so a subclass can reach the wrapped object directly, for instance to do other calls
  // there while it handles one.
  dos::FileSystem& inner_;
};

// No break is kept here: takeBreak asks the wrapped keyboard each time, so a subclass that plays a
// break must hold that state itself.
class ForwardingKeyboard : public dos::Keyboard {
 public:
  explicit ForwardingKeyboard(dos::Keyboard& inner) : inner_(inner) {}
  void flush() override { inner_.flush(); }
  void waitKey() override { inner_.waitKey(); }
  bool takeBreak() override { return inner_.takeBreak(); }

 protected:
  dos::Keyboard& inner_;
};

// Overriding version alone is enough to play another DOS version; takeOver and giveBack still
// reach the wrapped process.
class ForwardingProcess : public dos::Process {
 public:
  explicit ForwardingProcess(dos::Process& inner) : inner_(inner) {}
  dos::Version version() override { return inner_.version(); }
  void takeOver() override { inner_.takeOver(); }
  void giveBack() override { inner_.giveBack(); }
  void keepBreakNoted() override { inner_.keepBreakNoted(); }

 protected:
  dos::Process& inner_;
};

}  // namespace tolvarn::test

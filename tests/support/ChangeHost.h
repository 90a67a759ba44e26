#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/HostAccess.h"
#include "support/MemoryFileSystem.h"

namespace tolvarn::test {

// The host's side of a change of the number list, over the in-memory DOS
// file system: the change lock, what the replacement must know of the file,
// and the replacement itself, each recorded and each able to fail as a host
// can, so that the change logic is shown without the binary. The copies the
// item reader reads text from lie on the drive as C:\COPYn.TMP.
class ChangeHost final : public dos::HostAccess {
 public:
  explicit ChangeHost(MemoryFileSystem& files) : files_(files) {}

  // What the host says: a failure of each step (its DOS error code), and the
  // file's state beside its existence.
  std::optional<std::uint16_t> lockFails;
  std::optional<std::uint16_t> replaceFails;
  dos::ReplaceableFile state;

  // What the change did.
  int locksTaken = 0;
  bool lockHeld = false;
  int waitsTold = 0;
  std::vector<std::string> replaced;  // the bytes of each replacement, in order
  bool replacedUnderLock = true;      // every replacement came while the lock was held

  dos::StartDirectory startDirectory() override { return {}; }
  bool lettersBeyondAsciiShow() override { return false; }
  dos::Result<std::string> hostName(const std::string& name) override { return name; }
  dos::Result<std::vector<std::string>> hostNamesBeside(const std::string&) override {
    return std::vector<std::string>{};
  }
  bool mayChangeEntriesBeside(const std::string&) override { return true; }
  dos::Result<dos::Handle> openHostFile(const std::string& path) override {
    return files_.open(path, dos::Access::Read, dos::Sharing::DenyNone);
  }

  dos::Result<std::unique_ptr<dos::HeldLock>> lockChanges(
      const std::string&, const std::function<void()>& waiting) override {
    if (lockFails) return dos::Error::of(*lockFails);
    if (lockHeld) {
      ++waitsTold;
      waiting();
    }
    ++locksTaken;
    lockHeld = true;
    return std::unique_ptr<dos::HeldLock>(new Lock(lockHeld));
  }

  dos::Result<dos::ReplaceableFile> replaceable(const std::string& name) override {
    dos::ReplaceableFile file = state;
    file.exists = files_.exists(name);
    return file;
  }

  dos::Result<void> replaceFile(const std::string& name,
                                std::span<const dos::FilePiece> pieces) override {
    replacedUnderLock = replacedUnderLock && lockHeld;
    if (replaceFails) return dos::Error::of(*replaceFails);
    const std::string old = files_.contents(name).value_or("");
    std::string bytes;
    for (const dos::FilePiece& piece : pieces) {
      bytes += piece.from == piece.to ? piece.text : old.substr(piece.from, piece.to - piece.from);
    }
    // Recorded first: out of memory after the file is put, a host's
    // replacement would have done all it does.
    replaced.push_back(bytes);
    files_.put(name, bytes);
    return {};
  }

  dos::Result<std::string> makeEditCopy(std::span<const std::uint8_t> bytes) override {
    const std::string name = "C:\\COPY" + std::to_string(++copies_) + ".TMP";
    files_.put(name, std::string(bytes.begin(), bytes.end()));
    return name;
  }
  dos::Result<dos::Handle> openEditCopy(const std::string& path) override {
    return openHostFile(path);
  }
  dos::Result<void> removeHostFile(const std::string& path) override { return files_.remove(path); }
  std::string_view hostLineEnd() override { return "\r\n"; }
  dos::Result<dos::EditorRun> runEditor(const std::string&) override {
    return dos::Error::of(5);
  }
  std::string_view fallbackEditor() override { return "vi"; }
  dos::Result<void> limitTime(std::chrono::seconds) override { return dos::Error::of(1); }

 private:
  class Lock final : public dos::HeldLock {
   public:
    explicit Lock(bool& held) : held_(held) {}
    ~Lock() override { held_ = false; }

   private:
    bool& held_;
  };

  MemoryFileSystem& files_;
  int copies_ = 0;
};

}  // namespace tolvarn::test

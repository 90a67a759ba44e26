#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/FileSystem.h"
#include "dos/HostAccess.h"

namespace tolvarn::test {

// The host access of a build whose tests run on no host (DOS's): a run
// never asks for it, and each request answers that it cannot be served
// (code 5, access denied), as a host that refuses would.
class NoHostAccess final : public dos::HostAccess {
 public:
  explicit NoHostAccess(dos::FileSystem&) {}

  dos::StartDirectory startDirectory() override { return {}; }
  bool lettersBeyondAsciiShow() override { return true; }
  dos::Result<std::string> hostName(const std::string&) override { return refused(); }
  dos::Result<std::vector<std::string>> hostNamesBeside(const std::string&) override {
    return refused();
  }
  bool mayChangeEntriesBeside(const std::string&) override { return true; }
  dos::Result<dos::Handle> openHostFile(const std::string&) override { return refused(); }
  dos::Result<std::unique_ptr<dos::HeldLock>> lockChanges(const std::string&,
                                                          const std::function<void()>&) override {
    return refused();
  }
  dos::Result<dos::ReplaceableFile> replaceable(const std::string&) override { return refused(); }
  dos::Result<void> replaceFile(const std::string&, std::span<const dos::FilePiece>) override {
    return refused();
  }
  dos::Result<std::string> makeEditCopy(std::span<const std::uint8_t>) override {
    return refused();
  }
  dos::Result<dos::Handle> openEditCopy(const std::string&) override { return refused(); }
  dos::Result<void> removeHostFile(const std::string&) override { return refused(); }
  std::string_view hostLineEnd() override { return "\r\n"; }
  dos::Result<dos::EditorRun> runEditor(const std::string&) override { return refused(); }
  std::string_view fallbackEditor() override { return "EDIT"; }
  dos::Result<void> limitTime(std::chrono::seconds) override { return refused(); }

 private:
  static dos::Error refused() { return dos::Error::of(5); }
};

}  // namespace tolvarn::test

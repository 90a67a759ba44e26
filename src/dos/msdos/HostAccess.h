#pragma once

#include "dos/HostAccess.h"
#include "dos/msdos/Break.h"
#include "dos/msdos/FileSystem.h"

namespace tolvarn::dos::msdos {

// On DOS the host is DOS: a host name is a DOS name, the true name of
// function 60h is what a user is told, and a change of a file is made with
// DOS's functions beside it. DOS cannot rename over a file; how a change
// keeps a whole file under the name at every moment is in Replace.cpp.
class MsdosHostAccess final : public HostAccess {
 public:
  MsdosHostAccess(MsdosFileSystem& files, BreakWatch& breaks) : files_(files), breaks_(breaks) {}

  Result<std::string> hostName(const std::string& name) override;
  Result<std::vector<std::string>> hostNamesBeside(const std::string& name) override;
  // Read only, sharing everything: the runs go on appending meanwhile.
  Result<Handle> openHostFile(const std::string& hostPath) override {
    return files_.openExactly(hostPath, Access::Read, Sharing::DenyNone);
  }
  Result<std::unique_ptr<HeldLock>> lockChanges(const std::string& name) override;
  Result<ReplaceableFile> replaceable(const std::string& name) override;
  Result<void> replaceFile(const std::string& name, std::span<const std::uint8_t> bytes) override;
  Result<std::string> makeEditCopy(std::span<const std::uint8_t> bytes) override;
  Result<void> removeHostFile(const std::string& hostPath) override {
    return files_.remove(hostPath);
  }
  std::string_view hostLineEnd() override { return "\r\n"; }
  Result<EditorRun> runEditor(const std::string& hostPath) override;

 private:
  // A change that broke off, finished or undone: see Replace.cpp.
  void recoverChange(const std::string& name);
  // Until the next clock tick, or a break.
  void waitATick();

  MsdosFileSystem& files_;
  BreakWatch& breaks_;
};

}  // namespace tolvarn::dos::msdos

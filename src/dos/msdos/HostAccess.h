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

  // DOS starts a program only in a directory it names: a drive letter and
  // 8.3 names, as function 47h gives them.
  StartDirectory startDirectory() override;
  // The console shows the code page's letters for every byte, and a file or
  // a device keeps them as they are.
  bool lettersBeyondAsciiShow() override { return true; }
  Result<std::string> hostName(const std::string& name) override;
  Result<std::vector<std::string>> hostNamesBeside(const std::string& name) override;
  // DOS keeps no rights on a directory (its read-only bit stops no creation
  // or deletion there); a network drive's rights only the change can tell.
  bool mayChangeEntriesBeside(const std::string&) override { return true; }
  // Read only, sharing everything: the runs go on appending meanwhile.
  Result<Handle> openHostFile(const std::string& hostPath) override {
    return files_.openExactly(hostPath, Access::Read, Sharing::DenyNone);
  }
  Result<std::unique_ptr<HeldLock>> lockChanges(const std::string& name,
                                                const std::function<void()>& waiting) override;
  Result<ReplaceableFile> replaceable(const std::string& name) override;
  Result<void> replaceFile(const std::string& name, std::span<const FilePiece> pieces) override;
  Result<std::string> makeEditCopy(std::span<const std::uint8_t> bytes) override;
  // DOS has no FIFO nor link; what else may stand under a file's name is a
  // device (a driver's name), refused as the other hosts refuse a FIFO.
  Result<Handle> openEditCopy(const std::string& hostPath) override;
  Result<void> removeHostFile(const std::string& hostPath) override {
    return files_.remove(hostPath);
  }
  std::string_view hostLineEnd() override { return "\r\n"; }
  Result<EditorRun> runEditor(const std::string& hostPath) override;
  std::string_view fallbackEditor() override { return "EDIT"; }
  // One program runs at a time, and nothing here ends another at a time.
  Result<void> limitTime(std::chrono::seconds) override { return Error::of(code::InvalidFunction); }

 private:
  // The opened file, or code 5 for a device, closed again.
  Result<Handle> refusingDevice(Result<Handle> opened);
  // Bytes `from` to `to` of the old file, after what `out` holds.
  Result<void> copyRange(const std::string& old, Handle out, std::uint64_t from, std::uint64_t to);
  // A change that broke off, finished or undone: see Replace.cpp.
  void recoverChange(const std::string& name);
  // Until the next clock tick, or a break.
  void waitATick();

  MsdosFileSystem& files_;
  BreakWatch& breaks_;
};

}  // namespace tolvarn::dos::msdos

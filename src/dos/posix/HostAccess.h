#pragma once

#include "dos/HostAccess.h"
#include "dos/posix/DosNames.h"
#include "dos/posix/FileSystem.h"

namespace tolvarn::dos::posix {

// The host's own view of DOS names on a POSIX host, over the drives and the
// handle table of the file system it is given.
class PosixHostAccess final : public HostAccess {
 public:
  explicit PosixHostAccess(PosixFileSystem& files) : files_(files), names_(files.names()) {}

  StartDirectory startDirectory() override { return names_.start(); }
  // A terminal takes UTF-8, whose rules DOS's bytes do not keep.
  bool lettersBeyondAsciiShow() override { return false; }
  Result<std::string> hostName(const std::string& name) override;
  Result<std::vector<std::string>> hostNamesBeside(const std::string& name) override;
  bool mayChangeEntriesBeside(const std::string& name) override;
  Result<Handle> openHostFile(const std::string& hostPath) override {
    return files_.openHostFile(hostPath);
  }
  Result<std::unique_ptr<HeldLock>> lockChanges(const std::string& name,
                                                const std::function<void()>& waiting) override;
  Result<ReplaceableFile> replaceable(const std::string& name) override;
  Result<void> replaceFile(const std::string& name, std::span<const FilePiece> pieces) override;
  Result<std::string> makeEditCopy(std::span<const std::uint8_t> bytes) override;
  Result<Handle> openEditCopy(const std::string& hostPath) override {
    return files_.openHostFile(hostPath, true);
  }
  Result<void> removeHostFile(const std::string& hostPath) override;
  std::string_view hostLineEnd() override { return "\n"; }
  Result<EditorRun> runEditor(const std::string& hostPath) override;
  std::string_view fallbackEditor() override { return "sensible-editor, /usr/bin/editor or vi"; }
  Result<void> limitTime(std::chrono::seconds limit) override;

 private:
  // The directory that holds the file a name leads to, following a link
  // inside the drive, and that file's name in it.
  struct Placed {
    int directory = -1;  // open; the caller closes it
    std::string name;
  };
  Result<Placed> place(const std::string& name);

  PosixFileSystem& files_;
  HostNames& names_;
};

}  // namespace tolvarn::dos::posix

#pragma once

#include "dos/HostAccess.h"
#include "dos/win32/FileSystem.h"

namespace tolvarn::dos::win32 {

// The host's own view of DOS names on Windows, where they are Windows names,
// over the handle table of the file system it is given.
class Win32HostAccess final : public HostAccess {
 public:
  explicit Win32HostAccess(Win32FileSystem& files) : files_(files) {}

  StartDirectory startDirectory() override;
  // The console is written the OEM code page's text in UTF-16; a file or a
  // pipe gets the bytes as they are.
  bool lettersBeyondAsciiShow() override { return true; }
  Result<std::string> hostName(const std::string& name) override;
  Result<std::vector<std::string>> hostNamesBeside(const std::string& name) override;
  // Windows grants the deletion of a file by the file's own rights as much
  // as by its directory's: only the change itself can tell.
  bool mayChangeEntriesBeside(const std::string&) override { return true; }
  Result<Handle> openHostFile(const std::string& hostPath) override {
    return files_.openHostFile(hostPath);
  }
  // Windows has no FIFO that a file name can be made into.
  Result<Handle> openEditCopy(const std::string& hostPath) override {
    return files_.openHostFile(hostPath);
  }
  Result<std::unique_ptr<HeldLock>> lockChanges(const std::string& name,
                                                const std::function<void()>& waiting) override;
  Result<ReplaceableFile> replaceable(const std::string& name) override;
  Result<void> replaceFile(const std::string& name, std::span<const FilePiece> pieces) override;
  Result<std::string> makeEditCopy(std::span<const std::uint8_t> bytes) override;
  Result<void> removeHostFile(const std::string& hostPath) override;
  std::string_view hostLineEnd() override { return "\r\n"; }
  Result<EditorRun> runEditor(const std::string& hostPath) override;
  std::string_view fallbackEditor() override { return "notepad"; }
  // A Windows process has no session to set apart nor a signal to end it
  // by; the option is refused here.
  Result<void> limitTime(std::chrono::seconds) override { return Error::of(code::InvalidFunction); }

 private:
  Win32FileSystem& files_;
};

}  // namespace tolvarn::dos::win32

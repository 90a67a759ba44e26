// Placeholder until the host file services are built.
#include <unistd.h>
#include <sys/stat.h>

#include "dos/posix/PosixFileSystem.h"

namespace tolvarn::dos::posix {

namespace {
// The one answer shared by the calls that do no work here, so that callers get an ordinary DOS
// error to handle.
Error notBuilt() { return Error::of(code::InvalidFunction); }
}  // namespace

PosixFileSystem::PosixFileSystem() {}
char PosixFileSystem::currentDrive() { return 'C'; }
bool PosixFileSystem::driveExists(char letter) { return letter == 'C'; }
Result<std::string> PosixFileSystem::currentDirectory(char) { return std::string(); }
Result<Handle> PosixFileSystem::open(const std::string&, Access, Sharing) { return notBuilt(); }
Result<Handle> PosixFileSystem::create(const std::string&, std::uint8_t) { return notBuilt(); }
Result<std::size_t> PosixFileSystem::read(Handle, std::span<std::uint8_t>) { return notBuilt(); }
Result<std::size_t> PosixFileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  // Other handles are refused before the host is called, standard error included.
  if (handle != StandardOutput) return notBuilt();
  // One host call with no loop: a pipe or a full disk may take only part of the bytes, so the
  // caller must compare the count returned with the size it gave.
  const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
  if (n < 0) return Error::of(code::AccessDenied);
  // The failure test above has to come first, since -1 cast to size_t would read as a huge count.
  return static_cast<std::size_t>(n);
}
Result<std::uint32_t> PosixFileSystem::seek(Handle, SeekFrom, std::int32_t) { return notBuilt(); }
Result<void> PosixFileSystem::truncate(Handle) { return notBuilt(); }
Result<void> PosixFileSystem::close(Handle) { return notBuilt(); }
Result<DeviceInfo> PosixFileSystem::deviceInfo(Handle handle) {
  struct stat st {};
  // The range test runs before fstat, so a higher number never reaches a descriptor the process
  // holds for something else.
  if (handle > 2 || fstat(handle, &st) != 0) return Error::of(code::InvalidHandle);
  DeviceInfo info;
  info.characterDevice = S_ISCHR(st.st_mode);
  info.consoleInput = handle == StandardInput && isatty(handle);
  // Each console flag belongs to one handle: standard error on a terminal is a character device
  // with both flags false.
  info.consoleOutput = handle == StandardOutput && isatty(handle);
  return info;
}
Result<void> PosixFileSystem::setRawMode(Handle) { return notBuilt(); }
Result<void> PosixFileSystem::remove(const std::string&) { return notBuilt(); }
Result<FoundEntry> PosixFileSystem::findFirst(const std::string&, std::uint8_t, Search&) {
  return notBuilt();
}
Result<FoundEntry> PosixFileSystem::findNext(Search&) { return notBuilt(); }

}  // namespace tolvarn::dos::posix

// Placeholder until the host file services are built.
#include <sys/stat.h>
#include <unistd.h>

#include "dos/posix/PosixFileSystem.h"

namespace tolvarn::dos::posix {

PosixFileSystem::PosixFileSystem() {}
char PosixFileSystem::currentDrive() { return 'C'; }
bool PosixFileSystem::driveExists(char letter) { return letter == 'C'; }
Result<std::string> PosixFileSystem::currentDirectory(char) { return std::string(); }
Result<Handle> PosixFileSystem::open(const std::string&, Access, Sharing) {
  return Error::of(code::InvalidFunction);
}
Result<std::size_t> PosixFileSystem::read(Handle, std::span<std::uint8_t>) {
  return Error::of(code::InvalidFunction);
}
Result<void> PosixFileSystem::close(Handle) { return Error::of(code::InvalidFunction); }
// The handle serves directly as the host descriptor, so only 0 to 2 are accepted: handle 5 gives
// InvalidHandle without fstat being asked, and a standard handle closed at start gives it because
// fstat fails.
Result<DeviceInfo> PosixFileSystem::deviceInfo(Handle handle) {
  struct stat st {};
  if (handle > 2 || fstat(handle, &st) != 0) return Error::of(code::InvalidHandle);
  DeviceInfo info;
  // A character device need not be a console: with output sent to /dev/null this is true, while
  // isatty keeps consoleOutput false.
  info.characterDevice = S_ISCHR(st.st_mode);
  info.consoleInput = handle == StandardInput && isatty(handle);
  info.consoleOutput = handle == StandardOutput && isatty(handle);
  return info;
}
Result<void> PosixFileSystem::setRawMode(Handle) { return Error::of(code::InvalidFunction); }

}  // namespace tolvarn::dos::posix

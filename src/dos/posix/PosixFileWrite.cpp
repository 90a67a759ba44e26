// Placeholder until the host file services are built.
#include <unistd.h>

#include "dos/posix/PosixFileSystem.h"

namespace tolvarn::dos::posix {

Result<Handle> PosixFileSystem::create(const std::string&, std::uint8_t) {
  return Error::of(code::InvalidFunction);
}
Result<std::size_t> PosixFileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  if (handle != StandardOutput) return Error::of(code::InvalidFunction);
  const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
  if (n < 0) return Error::of(code::AccessDenied);
  return static_cast<std::size_t>(n);
}
Result<std::uint32_t> PosixFileSystem::seek(Handle, SeekFrom, std::int32_t) {
  return Error::of(code::InvalidFunction);
}
Result<void> PosixFileSystem::truncate(Handle) { return Error::of(code::InvalidFunction); }
Result<void> PosixFileSystem::remove(const std::string&) {
  return Error::of(code::InvalidFunction);
}

}  // namespace tolvarn::dos::posix

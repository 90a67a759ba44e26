// Telling where a DOS name leads on the host, without touching anything.

#include <string>

#include "dos/posix/PosixFileSystem.h"

namespace tolvarn::dos::posix {

Result<std::string> PosixFileSystem::hostName(const std::string& name) {
  if (auto device = names_.devicePath(name)) return std::move(*device);
  Result<std::string> existing = names_.resolve(name);
  if (existing.ok() || existing.error().code != code::FileNotFound) return existing;

  // Where a creation would put it: the DOS name, in capitals, in its directory.
  std::string lastComponent;
  const Result<std::string> directory = names_.resolveParent(name, lastComponent);
  if (!directory.ok()) return directory.error();
  return directory.value() + "/" + lastComponent;
}

}  // namespace tolvarn::dos::posix

// Placeholder until the host directory search is built.
#include "dos/posix/PosixFileSystem.h"

namespace tolvarn::dos::posix {

Result<FoundEntry> PosixFileSystem::findFirst(const std::string&, std::uint8_t, Search&) {
  return Error::of(code::InvalidFunction);
}
Result<FoundEntry> PosixFileSystem::findNext(Search&) { return Error::of(code::InvalidFunction); }

}  // namespace tolvarn::dos::posix

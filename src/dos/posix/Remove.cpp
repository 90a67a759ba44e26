// Function 41h: deleting a file's directory entry.

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "dos/posix/ErrorTable.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/WritableFile.h"

namespace tolvarn::dos::posix {

Result<void> PosixFileSystem::remove(const std::string& name) {
  std::optional<FoundByName> searched = std::move(lastFound_);
  beginCall();
  if (names_.devicePath(name)) return Error::of(code::AccessDenied);

  // The search that just found the name resolved it already.
  Result<LocatedEntry> located = searched && searched->dosName == name
                                     ? Result<LocatedEntry>(std::move(searched->located))
                                     : names_.locate(name);
  if (!located.ok()) return located.error();
  const LocatedEntry& found = located.value();
  const Result<void> writable = checkWritableFile(found.entry.status);
  if (!writable.ok()) return writable.error();
  // Resolution follows a link to its target, but a deletion removes the
  // directory entry itself, as DOS does, and only in the directory the walk
  // opened: whatever is swapped in around it, nothing outside is touched.
  if (::unlinkat(found.parent.descriptor.get(), found.entry.name.c_str(), 0) != 0) {
    return errorFromErrno(errno);
  }
  // The deletion is on the disk before the call returns: undone by a power
  // cut, it would bring back a file the program has finished with. The walk
  // holds the directory open already, so this is the one call it costs.
  const int failure = syncRetrying(found.parent.descriptor.get());
  if (failure != 0) return errorFromErrno(failure);
  return {};
}

}  // namespace tolvarn::dos::posix

// Function 41h: deleting a file's directory entry.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/DosText.h"
#include "dos/posix/ErrorTable.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/WritableFile.h"

namespace tolvarn::dos::posix {

namespace {

bool leadsTo(const std::string& hostPath, const std::string& target) {
  char resolved[PATH_MAX];
  return ::realpath(hostPath.c_str(), resolved) != nullptr && target == resolved;
}

// Resolution follows a link to its target, but a deletion removes the
// directory entry itself, as DOS does. The entry is the one resolution
// picked: the name as written, in small letters, else the first in byte
// order, that leads to the target.
std::string entryOf(const std::string& directory, const std::string& dosComponent,
                    const std::string& target) {
  std::string lower = dosComponent;
  for (char& c : lower) c = small(c);
  for (const std::string& candidate : {dosComponent, lower}) {
    const std::string path = directory + "/" + candidate;
    // The entry itself: resolution found it under this name, not by a link.
    if (path == target) return path;
    if (leadsTo(path, target)) return path;
  }
  std::vector<std::string> variants;
  if (DIR* stream = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(stream)) {
      if (sameIgnoringCase(entry->d_name, dosComponent)) variants.emplace_back(entry->d_name);
    }
    ::closedir(stream);
  }
  std::sort(variants.begin(), variants.end());
  for (const std::string& variant : variants) {
    const std::string path = directory + "/" + variant;
    if (leadsTo(path, target)) return path;
  }
  return target;
}

}  // namespace

Result<void> PosixFileSystem::remove(const std::string& name) {
  if (names_.devicePath(name)) return Error::of(code::AccessDenied);

  struct stat status {};
  const Result<std::string> hostPath = names_.resolve(name, &status);
  if (!hostPath.ok()) return hostPath.error();
  const Result<void> writable = checkWritableFile(status);
  if (!writable.ok()) return writable.error();

  std::string lastComponent;
  const Result<std::string> directory = names_.resolveParent(name, lastComponent);
  if (!directory.ok()) return directory.error();
  const std::string entry = entryOf(directory.value(), lastComponent, hostPath.value());
  if (::unlink(entry.c_str()) != 0) return errorFromErrno(errno);
  return {};
}

}  // namespace tolvarn::dos::posix

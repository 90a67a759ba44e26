/*
 * Answers questions about a DOS name in host terms, with names_ doing the resolving: the path it
 * leads to or would be created at, and, for the directory holding its last component, whether
 * entries there may change and what they are called.
 */
#include "dos/posix/HostAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "dos/posix/ErrorTable.h"

namespace tolvarn::dos::posix {

Result<std::string> PosixHostAccess::hostName(const std::string& name) {
  if (auto device = names_.devicePath(name)) return std::move(*device);
  Result<std::string> existing = names_.resolve(name);
  // Only a missing last component goes on to the creation path; a missing directory on the way is
  // returned as the error it is.
  if (existing.ok() || existing.error().code != code::FileNotFound) return existing;

  // Where a creation would put it: the DOS name, in capitals, in its directory.
  std::string lastComponent;
  const Result<std::string> directory = names_.resolveParent(name, lastComponent);
  if (!directory.ok()) return directory.error();
  return directory.value() + "/" + lastComponent;
}

bool PosixHostAccess::mayChangeEntriesBeside(const std::string& name) {
  std::string lastComponent;
  const Result<std::string> directory = names_.resolveParent(name, lastComponent);
  // An unresolved directory counts as true, so false comes only from the host's own check.
  if (!directory.ok()) return true;
  // Adding or removing an entry takes both write and search permission on the directory, and
  // AT_EACCESS tests the effective user and group, not the real ones.
  return ::faccessat(AT_FDCWD, directory.value().c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

Result<std::vector<std::string>> PosixHostAccess::hostNamesBeside(const std::string& name) {
  std::string lastComponent;
  const Result<std::string> directory = names_.resolveParent(name, lastComponent);
  if (!directory.ok()) return directory.error();
  DIR* stream = ::opendir(directory.value().c_str());
  if (stream == nullptr) return errorFromErrno(errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view hostName(entry->d_name);
    // Host names go in unfiltered and in directory order, even those that are not valid 8.3 names;
    // each is copied because the next readdir may overwrite the entry.
    if (hostName != "." && hostName != "..") names.emplace_back(hostName);
  }
  ::closedir(stream);
  return names;
}

}  // namespace tolvarn::dos::posix

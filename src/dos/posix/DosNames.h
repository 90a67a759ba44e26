#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "dos/Result.h"

namespace tolvarn::dos::posix {

// Where DOS names live on the host: drive letters mapped to host directories
// (C: to TOLVARN_DRIVE_C or the working directory at start, X: to
// TOLVARN_DRIVE_X), and full DOS names resolved component by component,
// ignoring letter case, with host entries that are not valid 8.3 names left
// invisible. Nothing resolves outside a drive's root.
class HostNames {
 public:
  HostNames();  // reads the drive variables and the working directory once

  char currentDrive() const { return 'C'; }
  bool driveExists(char letter) const;
  // The drive's current directory in DOS form without leading backslash.
  std::optional<std::string> currentDirectory(char letter) const;

  // The host path of the existing entry a full DOS name (C:\DIR\NAME.EXT)
  // names: code 3 when a directory on the way is missing, 2 when the last
  // component is. `status`, when given, receives what stat says of it, so
  // that the caller need not ask the host again.
  Result<std::string> resolve(std::string_view dosName, struct stat* status = nullptr);
  // The host path of the directory that holds the last component, and that
  // component in DOS form: for creating a file or searching a directory.
  Result<std::string> resolveParent(std::string_view dosName, std::string& lastComponent);
  // The host device behind a DOS device name (NUL, CON, ...), if it is one.
  std::optional<std::string> devicePath(std::string_view dosName) const;


 private:
  // A host entry and what stat says of it (of a link's target, for a link).
  struct Entry {
    std::string path;
    struct stat status;
  };
  struct Drive {
    std::string root;              // canonical host directory; empty: no such drive
    std::string currentDirectory;  // DOS form, "" for the root
  };

  const Drive* driveOf(char letter) const;
  // The components of a DOS name below its drive's root, "." and ".." folded,
  // relative names taken from the drive's current directory.
  Result<std::vector<std::string>> componentsOf(std::string_view dosName, const Drive*& drive);
  // The host directory the components name, each of them a visible directory.
  Result<std::string> walkDirectories(const Drive& drive, const std::vector<std::string>& path,
                                      std::size_t count);
  // The visible host entry of `dosComponent` in `directory`, if there is one.
  std::optional<Entry> findEntry(const Drive& drive, const std::string& directory,
                                 const std::string& dosComponent);
  // The host entry to use for a path, or nothing when it is invisible.
  std::optional<Entry> visibleEntry(const Drive& drive, const std::string& hostPath) const;
  std::string currentDirectoryOf(const Drive& drive, const std::string& workingDirectory);

  std::array<Drive, 26> drives_;
};

}  // namespace tolvarn::dos::posix

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "dos/HostAccess.h"
#include "dos/Result.h"
#include "dos/posix/HostDescriptor.h"

namespace tolvarn::dos::posix {

// A directory of a drive, open, and its host path (for telling a user and for
// checking where a link leads).
struct HostDirectory {
  HostDescriptor descriptor;
  std::string path;
  char drive = 'C';  // the drive it lies on, whose root a link must not leave
};

// An existing entry of a directory, by its own host name there.
struct HostEntry {
  std::string name;    // empty: the entry is the drive's root itself
  std::string target;  // the host path it leads to (a link's target inside the drive)
  struct stat status {};  // what the host says of `target`
  bool link = false;      // a link followed inside the drive
};

// An entry and the directory that holds it, open: every use goes through the
// directory's descriptor, so that a directory swapped on the way cannot lead
// elsewhere.
struct LocatedEntry {
  HostDirectory parent;
  HostEntry entry;
};

// Where DOS names live on the host: drive letters mapped to host directories
// (C: to TOLVARN_DRIVE_C or the working directory at start, X: to
// TOLVARN_DRIVE_X), and full DOS names resolved component by component,
// ignoring letter case, with host entries that are not valid 8.3 names left
// invisible. Nothing resolves outside a drive's root: each root is opened once,
// every directory on the way is opened below it without following a link the
// walk has not checked, and an entry is opened without following one either.
class HostNames {
 public:
  HostNames();  // reads the drive variables and the working directory once
  ~HostNames();  // closes the roots, unless they are left to the process's end
  HostNames(const HostNames&) = delete;
  HostNames& operator=(const HostNames&) = delete;

  void leaveRootsOpen() { rootsLeftOpen_ = true; }

  char currentDrive() const { return 'C'; }
  // Where the program was started, when drive C: has no DOS name for it.
  const StartDirectory& start() const { return start_; }
  bool driveExists(char letter) const;
  // The drive's current directory in DOS form without leading backslash.
  std::optional<std::string> currentDirectory(char letter) const;

  // The existing entry a full DOS name (C:\DIR\NAME.EXT) names: code 3 when a
  // directory on the way is missing, 2 when the last component is.
  Result<LocatedEntry> locate(std::string_view dosName);
  // The directory that holds the last component, open, and that component in
  // DOS form: for creating a file or searching a directory.
  Result<HostDirectory> locateParent(std::string_view dosName, std::string& lastComponent);
  // The visible entry of `dosComponent` in an open directory, if there is one.
  std::optional<HostEntry> entryIn(const HostDirectory& directory,
                                   const std::string& dosComponent);
  // Opens an entry with `flags`. The entry itself is opened without following
  // a link; a link inside the drive is followed, and what opened must be the
  // file the walk found, or it is not found.
  Result<HostDescriptor> open(const HostDirectory& directory, const HostEntry& entry, int flags);

  // Opens the existing entry a full DOS name names, as `open` does, asking
  // the host once where the name is spelt as DOS spells it.
  Result<HostDescriptor> openNamed(std::string_view dosName, int flags);

  // The host path a full DOS name leads to; `status`, when given, receives
  // what the host says of it.
  Result<std::string> resolve(std::string_view dosName, struct stat* status = nullptr);
  // The host path of the directory that holds the last component.
  Result<std::string> resolveParent(std::string_view dosName, std::string& lastComponent);
  // The host device behind a DOS device name (NUL, CON, ...), if it is one.
  std::optional<std::string> devicePath(std::string_view dosName) const;

 private:
  struct Drive {
    std::string root;              // canonical host directory; empty: no such drive
    std::string currentDirectory;  // DOS form, "" for the root
    int rootDescriptor = -1;       // opened at the first use, closed with the names
  };

  const Drive* driveOf(char letter) const;
  Drive* driveOf(char letter);
  // The drive's root, open; code 3 when it cannot be opened.
  Result<HostDirectory> rootOf(Drive& drive);
  // The components of a DOS name below its drive's root, "." and ".." folded,
  // relative names taken from the drive's current directory.
  Result<std::vector<std::string>> componentsOf(std::string_view dosName, Drive*& drive);
  // The directory the first `count` components name, each a visible directory.
  Result<HostDirectory> walkDirectories(Drive& drive, const std::vector<std::string>& path,
                                        std::size_t count);
  // The visible directory `dosComponent` of `directory`, open.
  Result<HostDirectory> openDirectory(const HostDirectory& directory,
                                      const std::string& dosComponent);
  // The entry `hostName` of `directory`, or nothing when it is invisible.
  std::optional<HostEntry> visibleEntry(const HostDirectory& directory,
                                        std::string_view hostName) const;
  // What the host says of a canonical path inside the drive, reached from
  // its root without following a link; nothing when one is on the way.
  std::optional<struct stat> statBeneath(const Drive& drive, const std::string& target) const;
  // The working directory in DOS form on the drive; nothing when it lies
  // outside the drive or DOS cannot name it.
  std::optional<std::string> currentDirectoryOf(Drive& drive,
                                                const std::string& workingDirectory);

  std::array<Drive, 26> drives_;
  StartDirectory start_;
  bool rootsLeftOpen_ = false;
};

}  // namespace tolvarn::dos::posix

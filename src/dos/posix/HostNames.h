#pragma once

#include <optional>
#include <string>
#include <string_view>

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
  // component is.
  Result<std::string> resolve(std::string_view dosName);
  // The host path of the directory that holds the last component, and that
  // component in DOS form: for creating a file or searching a directory.
  Result<std::string> resolveParent(std::string_view dosName, std::string& lastComponent);
  // The host device behind a DOS device name (NUL, CON, ...), if it is one.
  std::optional<std::string> devicePath(std::string_view dosName) const;

  // Whether a host entry name is visible as an 8.3 name.
  static bool isShortName(std::string_view hostName);
};

}  // namespace tolvarn::dos::posix

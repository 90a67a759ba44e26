#pragma once

#include <optional>
#include <string>

#include "channels/ChannelTable.h"
#include "check/CheckReport.h"
#include "dos/HostAccess.h"
#include "input/FileRoles.h"

namespace tolvarn {

// Where a configured path leads, found without touching anything.
struct CheckedFile {
  enum class State {
    Unnamed,           // empty, or no DOS name can be made of it
    Device,            // a device, not a file
    MissingDirectory,  // a directory on the way does not exist
    Missing,
    File,  // an ordinary file
    Directory,
    Special,  // a FIFO, a socket or a device node: no ordinary file
  };

  const FileRole* role = nullptr;
  std::string configured;
  State state = State::Unnamed;
  std::string fullName;  // the full DOS name; empty when there is none
  std::string host;      // where it lies on the host, or would be made; may be empty
  std::optional<dos::FileId> fileId;
  bool readOnly = false;       // an ordinary file with the read-only attribute
  bool unreadable = false;     // an ordinary file this account may not read
  bool unusableLink = false;  // missing, but a host link in its place leads out of the drive
};

// Finds where the path leads, adds the line that tells it, and reports what
// is wrong with the name itself: an empty path, a name the DOS rules refuse
// or shorten, a wildcard, a drive or directory that does not exist, and host
// entries that the name would take but a run cannot see. What a missing or
// wrong kind of file means is the caller's to say, as it depends on the role.
CheckedFile locateFile(ChannelTable& channels, dos::HostAccess& host, const FileRole& role,
                       const std::string& configured, CheckReport& report);
// The line for a file whose path TOLVARN.CFG does not give.
void placeNotGiven(const FileRole& role, CheckReport& report);

}  // namespace tolvarn

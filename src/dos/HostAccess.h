#pragma once

#include <string>
#include <vector>

#include "dos/FileSystem.h"
#include "dos/Result.h"

namespace tolvarn::dos {

// What the program asks of the host in the host's own terms, where DOS has
// no word for it: where a DOS name leads, for the setup checker to tell a
// user, and the files a user names by host paths. Nothing a run does goes
// through here.
class HostAccess {
 public:
  virtual ~HostAccess() = default;

  // Where a name leads on the host, for telling a user: the host path of the
  // file, directory or device it names, or for a name that does not exist,
  // the host path a file created under it would get. Code 3 when a directory
  // on the way is missing. Nothing is opened, made or changed.
  virtual Result<std::string> hostName(const std::string& name) = 0;
  // The host's own names of the entries in the directory that holds a name's
  // last component, as the host spells them, "." and ".." left out: for
  // telling a user of entries DOS cannot see there. Nothing is changed.
  virtual Result<std::vector<std::string>> hostNamesBeside(const std::string& name) = 0;
  // A file by the host's own name (a path the user gave, which need be no
  // DOS name), opened for reading only and shared with every other open: it
  // takes no lock and keeps no writer out. The handle is one of the file
  // system served beside this access, read and closed through it.
  virtual Result<Handle> openHostFile(const std::string& hostPath) = 0;
};

}  // namespace tolvarn::dos

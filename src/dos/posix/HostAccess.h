#pragma once

#include "dos/HostAccess.h"
#include "dos/posix/DosNames.h"
#include "dos/posix/FileSystem.h"

namespace tolvarn::dos::posix {

// The host's own view of DOS names on a POSIX host, over the drives and the
// handle table of the file system it is given.
class PosixHostAccess final : public HostAccess {
 public:
  explicit PosixHostAccess(PosixFileSystem& files) : files_(files), names_(files.names()) {}

  Result<std::string> hostName(const std::string& name) override;
  Result<std::vector<std::string>> hostNamesBeside(const std::string& name) override;
  Result<Handle> openHostFile(const std::string& hostPath) override {
    return files_.openHostFile(hostPath);
  }

 private:
  PosixFileSystem& files_;
  HostNames& names_;
};

}  // namespace tolvarn::dos::posix

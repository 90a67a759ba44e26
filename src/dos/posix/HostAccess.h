#pragma once

#include "dos/HostAccess.h"
#include "dos/posix/DosNames.h"

namespace tolvarn::dos::posix {

// The host's own view of DOS names on a POSIX host, over the same drives as
// the file system whose names it is given.
class PosixHostAccess final : public HostAccess {
 public:
  explicit PosixHostAccess(HostNames& names) : names_(names) {}

  Result<std::string> hostName(const std::string& name) override;
  Result<std::vector<std::string>> hostNamesBeside(const std::string& name) override;

 private:
  HostNames& names_;
};

}  // namespace tolvarn::dos::posix

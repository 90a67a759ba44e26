#pragma once

#include "dos/HostAccess.h"

namespace tolvarn::dos::win32 {

// The host's own view of DOS names on Windows, where they are Windows names.
class Win32HostAccess final : public HostAccess {
 public:
  Result<std::string> hostName(const std::string& name) override;
  Result<std::vector<std::string>> hostNamesBeside(const std::string& name) override;
};

}  // namespace tolvarn::dos::win32

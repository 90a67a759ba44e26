#pragma once

#include <optional>

#include "dos/Clock.h"
#include "dos/posix/ZoneFile.h"

namespace tolvarn::dos::posix {

// The host's local time. Without TZ the zone is the host's zone file, read
// once at the first question, in one read; with TZ, or a zone file this
// layer does not know, the C library converts.
class PosixClock final : public Clock {
 public:
  Date date() override;
  Time time() override;

 private:
  struct Now {
    CivilTime local;
    long nanoseconds = 0;
  };
  Now now();

  bool zoneRead_ = false;
  std::optional<Zone> zone_;
};

}  // namespace tolvarn::dos::posix

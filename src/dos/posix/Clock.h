#pragma once

#include "dos/Clock.h"

namespace tolvarn::dos::posix {

class PosixClock final : public Clock {
 public:
  Date date() override;
  Time time() override;
};

}  // namespace tolvarn::dos::posix

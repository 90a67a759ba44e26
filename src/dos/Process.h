#pragma once

#include <cstdint>

namespace tolvarn::dos {

struct Version {
  int major = 5;
  int minor = 0;
};

class Process {
 public:
  virtual ~Process() = default;

  // Function 30h.
  virtual Version version() = 0;
  // For the run: the system's own break checking off, Ctrl+C ignored, the
  // critical-error handler that fails calls instead of asking, and the
  // keyboard watched for Ctrl+Break.
  virtual void takeOver() = 0;
  // Everything takeOver changed, as it was before; but once keepBreakNoted
  // was called, the signals stay as the run set them (a break only noted)
  // until the process has ended.
  virtual void giveBack() = 0;
  // From now on nothing may stop the process: the outcome is final.
  virtual void keepBreakNoted() = 0;
};

}  // namespace tolvarn::dos

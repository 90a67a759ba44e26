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
  // Everything takeOver changed, as it was before.
  virtual void giveBack() = 0;
};

}  // namespace tolvarn::dos

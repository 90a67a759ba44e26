#pragma once

#include "dos/Process.h"

namespace tolvarn::dos::win32 {

class Win32Process final : public Process {
 public:
  Version version() override { return Version{5, 0}; }
  // The break handler, and the system's critical-error and fault boxes off:
  // a call that meets a drive not ready or a write-protected disk fails with
  // its code instead of asking a user who is not there.
  void takeOver() override;
  void giveBack() override;
  void keepBreakNoted() override { keepBreakNoted_ = true; }

 private:
  bool takenOver_ = false;
  unsigned int savedErrorMode_ = 0;
  bool keepBreakNoted_ = false;
};

// From the start of the process to its end: a terminate or an abort ends it
// with exit code 255, the fatal stop's, and never with the runtime's 3,
// which a batch file would take for a run that failed as expected.
void installLastResort();

}  // namespace tolvarn::dos::win32

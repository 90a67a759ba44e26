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

// From the start of the process to its end: a terminate, an abort or a fault
// of the processor (an access violation, an illegal instruction, a division
// by zero, a stack overflow) ends it with exit code 255, the fatal stop's,
// and never with the runtime's 3 nor a fault's status, which a batch file
// would take for a run that failed as expected or for a break.
void installLastResort();

}  // namespace tolvarn::dos::win32

#pragma once

#include <cstdint>

#include "dos/Process.h"

namespace tolvarn::dos::msdos {

// The run's hold on DOS. The break and critical-error handlers are the
// runtime's, in place from the start to the end of the process (INT 1Bh only
// notes a break, INT 23h ignores Ctrl+C, INT 24h answers Fail); what the run
// takes over here is DOS's own break checking, off for the run (function 33h).
class MsdosProcess final : public Process {
 public:
  Version version() override;
  void takeOver() override;
  void giveBack() override;
  // The handlers stay until the runtime ends the process in any case.
  void keepBreakNoted() override {}

 private:
  bool takenOver_ = false;
  std::uint8_t savedChecking_ = 0;
};

// Function 30h's answer: AL the major version (0 on DOS 1, which has no
// such function and leaves AL so), AH the minor one.
Version versionOf(std::uint32_t ax);

}  // namespace tolvarn::dos::msdos

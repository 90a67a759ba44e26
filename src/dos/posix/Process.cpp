#include "dos/posix/Process.h"

#include "dos/posix/Break.h"
#include "dos/posix/Console.h"

namespace tolvarn::dos::posix {

void PosixProcess::takeOver() { installBreakSignals(); }

void PosixProcess::giveBack() {
  console_.release();
  // A signal that arrived now would kill a process whose outcome is already
  // final; the handlers stay as the run set them until the process ends.
  if (keepBreakNoted_) return;
  restorePipeSignal();
  restoreBreakSignals();
}

}  // namespace tolvarn::dos::posix

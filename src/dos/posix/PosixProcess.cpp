#include "dos/posix/PosixProcess.h"

#include "dos/posix/BreakSignal.h"
#include "dos/posix/PosixConsole.h"

namespace tolvarn::dos::posix {

void PosixProcess::takeOver() { installBreakSignals(); }

void PosixProcess::giveBack() {
  console_.release();
  restorePipeSignal();
  // A signal that arrived now would kill a process whose outcome is already
  // final; the handler that only notes it stays until the process ends.
  if (!keepBreakNoted_) restoreBreakSignals();
}

}  // namespace tolvarn::dos::posix

#include "dos/posix/PosixProcess.h"

#include "dos/posix/BreakSignal.h"
#include "dos/posix/PosixConsole.h"
#include "dos/posix/PosixFileSystem.h"

namespace tolvarn::dos::posix {

void PosixProcess::takeOver() { installBreakSignals(); }

void PosixProcess::giveBack() {
  // While a reader that went away still only fails the write.
  files_.sendHeldOutput();
  console_.release();
  // A signal that arrived now would kill a process whose outcome is already
  // final; the handlers stay as the run set them until the process ends.
  if (keepBreakNoted_) return;
  restorePipeSignal();
  restoreBreakSignals();
}

}  // namespace tolvarn::dos::posix

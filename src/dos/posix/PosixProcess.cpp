#include "dos/posix/PosixProcess.h"

#include "dos/posix/BreakSignal.h"
#include "dos/posix/PosixConsole.h"

namespace tolvarn::dos::posix {

void PosixProcess::takeOver() { installBreakSignals(); }

void PosixProcess::giveBack() {
  console_.release();
  restoreBreakSignals();
}

}  // namespace tolvarn::dos::posix

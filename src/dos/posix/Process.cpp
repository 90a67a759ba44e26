#include "dos/posix/Process.h"

#include "dos/posix/Break.h"
#include "dos/posix/Console.h"
#include "dos/posix/FileSystem.h"

namespace tolvarn::dos::posix {

void PosixProcess::takeOver() {
  installBreakSignals();
  files_.holdStandardOutput();
}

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

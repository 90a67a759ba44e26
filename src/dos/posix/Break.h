#pragma once

namespace tolvarn::dos::posix {

// SIGINT, SIGTERM and SIGHUP note a pending break and nothing else; SIGPIPE
// is ignored. A SIGINT or SIGHUP that the process inherited as ignored (as
// under nohup) stays ignored.
void installBreakSignals();
void restoreBreakSignals();
void restorePipeSignal();
// True once per noted break.
bool takePendingBreak();
bool breakPending();

}  // namespace tolvarn::dos::posix

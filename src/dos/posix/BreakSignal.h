#pragma once

namespace tolvarn::dos::posix {

// SIGINT, SIGTERM and SIGHUP note a pending break and nothing else.
void installBreakSignals();
void restoreBreakSignals();
// True once per noted break.
bool takePendingBreak();
bool breakPending();

}  // namespace tolvarn::dos::posix

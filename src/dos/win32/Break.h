#pragma once

#include <cstdint>

namespace tolvarn::dos::win32 {

// The console's control events as DOS's keyboard interrupt saw the keys:
// Ctrl+Break notes a pending break and nothing else, and so does closing
// the console or shutting down, which gives the run a moment to reach its
// next step and end as a break does. Ctrl+C is ignored: the console tells it
// from Ctrl+Break, and to the run it is no break. A logoff is ignored too:
// only services see it, when any user logs off.
void installBreakHandler();
void removeBreakHandler();
// True once per noted break.
bool takePendingBreak();
bool breakPending();
// An event (a HANDLE) that is set while a break is pending, to wait on.
void* breakEvent();

// Held around a read that may wait for long (from a pipe, the console or a
// port): a break ends that read, as a signal ends a wait on POSIX. Nothing
// else is ever cut short, so a break cannot fail a write or a close.
class BreakableWait {
 public:
  BreakableWait();
  ~BreakableWait();
  BreakableWait(const BreakableWait&) = delete;
  BreakableWait& operator=(const BreakableWait&) = delete;
};

// What the console calls on a control event (CTRL_C_EVENT and the rest);
// true when the event is taken and the process is to go on.
bool onControlEvent(std::uint32_t type);

}  // namespace tolvarn::dos::win32

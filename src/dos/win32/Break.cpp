#include "dos/win32/Break.h"

#include <windows.h>

#include <atomic>

namespace tolvarn::dos::win32 {

namespace {

// How long a closing console waits for the run to end by itself; the system
// ends the process a little later in any case.
constexpr DWORD ClosingGraceMs = 4000;

std::atomic<bool> pendingBreak{false};
HANDLE pendingEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
// The thread that runs the program, whose waiting call a break ends.
HANDLE runThread = nullptr;
bool installed = false;
std::atomic<bool> breakableWait{false};

void noteBreak() {
  pendingBreak = true;
  SetEvent(pendingEvent);
  if (breakableWait && runThread != nullptr) CancelSynchronousIo(runThread);
}

BOOL WINAPI controlHandler(DWORD type) { return onControlEvent(type) ? TRUE : FALSE; }

}  // namespace

bool onControlEvent(std::uint32_t type) {
  switch (type) {
    case CTRL_C_EVENT: return true;
    case CTRL_BREAK_EVENT: noteBreak(); return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      noteBreak();
      Sleep(ClosingGraceMs);
      return true;
    default: return false;
  }
}

void installBreakHandler() {
  if (installed) return;
  if (runThread == nullptr) {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &runThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  }
  SetConsoleCtrlHandler(controlHandler, TRUE);
  installed = true;
}

void removeBreakHandler() {
  if (!installed) return;
  SetConsoleCtrlHandler(controlHandler, FALSE);
  installed = false;
}

bool takePendingBreak() {
  if (!pendingBreak.exchange(false)) return false;
  ResetEvent(pendingEvent);
  return true;
}

bool breakPending() { return pendingBreak; }

void* breakEvent() { return pendingEvent; }

BreakableWait::BreakableWait() { breakableWait = true; }

BreakableWait::~BreakableWait() { breakableWait = false; }

}  // namespace tolvarn::dos::win32

#include "dos/win32/Break.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace tolvarn::dos::win32 {

namespace {

// How long a closing console waits for the run to end by itself; the system
// ends the process a little later in any case.
constexpr DWORD ClosingGraceMs = 4000;

// How often a break tries again to cancel a read that waits.
constexpr DWORD CancelRetryMs = 1;

std::atomic<bool> pendingBreak{false};
std::atomic<bool> breakableWait{false};

// What the installed handler uses, made by the installation and closed when
// it is removed. The lock keeps a handler that runs at that moment from
// using a handle being closed.
std::mutex handlesLock;
HANDLE pendingEvent = nullptr;
// The thread that runs the program, whose waiting call a break ends.
HANDLE runThread = nullptr;
bool installed = false;

void noteBreak() {
  pendingBreak = true;
  const std::lock_guard<std::mutex> hold(handlesLock);
  if (pendingEvent != nullptr) SetEvent(pendingEvent);
  // The run may have checked for a break and not yet begun its read, which
  // a cancel now would miss: cancelling goes on until the read has ended.
  while (breakableWait && runThread != nullptr) {
    CancelSynchronousIo(runThread);
    Sleep(CancelRetryMs);
  }
}

BOOL WINAPI controlHandler(DWORD type) { return onControlEvent(type) ? TRUE : FALSE; }

void closeHandle(HANDLE& handle) {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

bool onControlEvent(std::uint32_t type) {
  switch (type) {
    case CTRL_C_EVENT: return true;
    case CTRL_BREAK_EVENT: noteBreak(); return true;
    // Only the processes of services see a logoff, of any user: a run a fax
    // service started goes on. An interactive run ends with its session.
    case CTRL_LOGOFF_EVENT: return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      noteBreak();
      Sleep(ClosingGraceMs);
      return true;
    default: return false;
  }
}

void installBreakHandler() {
  {
    const std::lock_guard<std::mutex> hold(handlesLock);
    if (installed) return;
    pendingEvent = CreateEventW(nullptr, TRUE, pendingBreak ? TRUE : FALSE, nullptr);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &runThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    installed = true;
  }
  SetConsoleCtrlHandler(controlHandler, TRUE);
}

void removeBreakHandler() {
  if (!installed) return;
  SetConsoleCtrlHandler(controlHandler, FALSE);
  const std::lock_guard<std::mutex> hold(handlesLock);
  closeHandle(runThread);
  closeHandle(pendingEvent);
  installed = false;
}

bool takePendingBreak() {
  if (!pendingBreak.exchange(false)) return false;
  const std::lock_guard<std::mutex> hold(handlesLock);
  if (pendingEvent != nullptr) ResetEvent(pendingEvent);
  return true;
}

bool breakPending() { return pendingBreak; }

void* breakEvent() { return pendingEvent; }

BreakableWait::BreakableWait() { breakableWait = true; }

BreakableWait::~BreakableWait() { breakableWait = false; }

}  // namespace tolvarn::dos::win32

#include "dos/win32/Process.h"

#include <windows.h>

#include <csignal>
#include <exception>

#include "dos/win32/Break.h"

namespace tolvarn::dos::win32 {

namespace {

constexpr UINT FatalExitCode = 255;

[[noreturn]] void endAsFatal() { ExitProcess(FatalExitCode); }

void onAbortSignal(int) { endAsFatal(); }

}  // namespace

void Win32Process::takeOver() {
  savedErrorMode_ =
      SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
  takenOver_ = true;
  installBreakHandler();
}

void Win32Process::giveBack() {
  if (!takenOver_) return;
  SetErrorMode(savedErrorMode_);
  takenOver_ = false;
  // A break that arrived now would end a process whose outcome is already
  // final; the handler that only notes it stays until the process ends.
  if (!keepBreakNoted_) removeBreakHandler();
}

void installLastResort() {
  std::set_terminate(endAsFatal);
  std::signal(SIGABRT, onAbortSignal);
  SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
}

}  // namespace tolvarn::dos::win32

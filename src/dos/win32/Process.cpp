#include "dos/win32/Process.h"

#include <windows.h>

#include <csignal>
#include <exception>

#include "dos/win32/Break.h"

namespace tolvarn::dos::win32 {

namespace {

constexpr UINT FatalExitCode = 255;
// Stack left to the thread after an overflow, for the fault filter to run.
constexpr ULONG StackKeptForFaults = 64 * 1024;

[[noreturn]] void endAsFatal() { ExitProcess(FatalExitCode); }

void onAbortSignal(int) { endAsFatal(); }

// The faults of the processor itself. Every other code passes: the runtime
// raises its own for C++ exceptions, and the filter it installed handles
// them.
bool isHardwareFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_GUARD_PAGE:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_BREAKPOINT:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_STACK_OVERFLOW: return true;
    default: return false;
  }
}

LPTOP_LEVEL_EXCEPTION_FILTER runtimeFilter = nullptr;

// A fault nothing handled ends the process at once with the fatal stop's
// code, instead of its NTSTATUS, which a batch file reads as a negative
// errorlevel. Nothing of the crashed process runs any more: no exit
// handlers, no flushing, no line.
LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
  if (isHardwareFault(exception->ExceptionRecord->ExceptionCode)) {
    TerminateProcess(GetCurrentProcess(), FatalExitCode);
  }
  return runtimeFilter != nullptr ? runtimeFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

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
  ULONG kept = StackKeptForFaults;
  SetThreadStackGuarantee(&kept);
  LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(onUnhandledException);
  // Installed twice (tests do), the filter must not call itself.
  if (previous != onUnhandledException) runtimeFilter = previous;
}

}  // namespace tolvarn::dos::win32

/*
 * Answers date and time requests from the system's local time, read afresh on each call.
 */
#include "dos/win32/Clock.h"

#include <windows.h>

namespace tolvarn::dos::win32 {

Date Win32Clock::date() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return Date{local.wYear, local.wMonth, local.wDay};
}

Time Win32Clock::time() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  // Milliseconds become hundredths, rounded down: 987 gives 98.
  return Time{local.wHour, local.wMinute, local.wSecond, local.wMilliseconds / 10};
}

}  // namespace tolvarn::dos::win32

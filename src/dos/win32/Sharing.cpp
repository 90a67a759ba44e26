/*
 * Translates DOS sharing and access modes into the flags CreateFileW takes, and repeats an open
 * that meets another open's conflict.
 */
#include "dos/win32/Sharing.h"

#include <windows.h>

#include <thread>

namespace tolvarn::dos::win32 {

std::uint32_t shareModeFor(Sharing sharing) {
  switch (sharing) {
    case Sharing::DenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case Sharing::DenyWrite: return FILE_SHARE_READ;
    case Sharing::DenyRead: return FILE_SHARE_WRITE;
    case Sharing::DenyAll: return 0;
    case Sharing::Compatibility: return FILE_SHARE_READ;
  }
  // Reached only by a value outside the enumeration, which then shares nothing.
  return 0;
}

std::uint32_t desiredAccessFor(Access access) {
  switch (access) {
    case Access::Read: return GENERIC_READ;
    case Access::Write: return GENERIC_WRITE;
    case Access::ReadWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

void* openRetrying(const std::function<void*()>& open, std::chrono::milliseconds retryFor) {
  // The deadline is tested after a failure, so `open` runs once even when `retryFor` is zero.
  const auto deadline = std::chrono::steady_clock::now() + retryFor;
  for (;;) {
    HANDLE handle = open();
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD failure = GetLastError();
    const bool conflict = failure == ERROR_SHARING_VIOLATION || failure == ERROR_LOCK_VIOLATION;
    if (!conflict || std::chrono::steady_clock::now() >= deadline) {
      // Reading the clock may disturb the last error, which callers turn into a DOS error.
      SetLastError(failure);
      return INVALID_HANDLE_VALUE;
    }
    std::this_thread::sleep_for(SharingRetryInterval);
  }
}

}  // namespace tolvarn::dos::win32

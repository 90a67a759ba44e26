/*
 * Repeats WriteFile until a span is used up, stopping at the first failure.
 */
#include "dos/win32/WholeWrite.h"

#include "dos/win32/ErrorTable.h"

namespace tolvarn::dos::win32 {

Result<void> writeAll(HANDLE handle, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr)) {
      return errorFromWin32(GetLastError());
    }
    if (wrote == 0) return errorFromWin32(ERROR_DISK_FULL);
    // Resumes after the bytes taken: 10 bytes with 4 written leave 6.
    bytes = bytes.subspan(wrote);
  }
  return {};
}

}  // namespace tolvarn::dos::win32

// Writing, moving the position and cutting.

#include <windows.h>

#include <algorithm>
#include <limits>

#include "dos/win32/ErrorTable.h"
#include "dos/win32/FileSystem.h"

namespace tolvarn::dos::win32 {

// Returns the count stored, which may be short; an error comes back only when nothing was stored.
// An empty span gives 0 without calling WriteFile.
Result<std::size_t> Win32FileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);

  std::size_t stored = 0;
  while (stored < bytes.size()) {
    // WriteFile takes a 32-bit length, so larger spans go out in several chunks.
    const DWORD chunk = static_cast<DWORD>(
        std::min<std::size_t>(bytes.size() - stored, std::numeric_limits<DWORD>::max()));
    DWORD written = 0;
    const BOOL done = WriteFile(file->handle, bytes.data() + stored, chunk, &written, nullptr);
    stored += written;
    if (written > 0 && !file->characterDevice) file->written = true;
    if (done && written > 0) continue;
    // Success with no bytes taken ends the loop, which would otherwise repeat forever.
    if (done) break;
    const DWORD failure = GetLastError();
    // A full disk is no failure of the call: it stores what fits.
    if (isDiskFull(failure)) break;
    // Bytes already stored must be reported, so the failure shows only as a short count.
    if (stored > 0) break;
    Error error = errorFromWin32(failure);
    // systemFailureNumber needs this to tell, for example, a device timeout from a disk that is
    // not ready.
    error.onCharacterDevice = file->characterDevice;
    return error;
  }
  return stored;
}

Result<std::uint64_t> Win32FileSystem::seek(Handle handle, SeekFrom from, std::int64_t offset) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  DWORD method = FILE_BEGIN;
  if (from == SeekFrom::Current) method = FILE_CURRENT;
  if (from == SeekFrom::End) method = FILE_END;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  // Receives the new position counted from the start, whatever the origin: End with -10 in a
  // 100-byte file returns 90.
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file->handle, distance, &position, method)) {
    return errorFromWin32(GetLastError());
  }
  return static_cast<std::uint64_t>(position.QuadPart);
}

// The cut falls at the handle's current position, so a caller seeks first. A position beyond the
// end lengthens the file instead.
Result<void> Win32FileSystem::truncate(Handle handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);
  // A device has no length; DOS takes the empty write and does nothing.
  if (file->characterDevice) return {};
  if (!SetEndOfFile(file->handle)) return errorFromWin32(GetLastError());
  file->written = true;
  return {};
}

}  // namespace tolvarn::dos::win32

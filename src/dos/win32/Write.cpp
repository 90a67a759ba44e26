// Writing, moving the position and cutting.

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>

#include "dos/win32/ErrorTable.h"
#include "dos/win32/FileSystem.h"

namespace tolvarn::dos::win32 {

namespace {

// Text for the console, which shows it in its own output code page: the
// OEM code page's bytes (the files' and the names') as the characters they
// are, written in UTF-16, whatever chcp set. All of it, or the failure.
Result<std::size_t> writeConsoleText(HANDLE console, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::size_t{0};
  const char* text = reinterpret_cast<const char*>(bytes.data());
  const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), 1u << 30));
  const int length = MultiByteToWideChar(CP_OEMCP, 0, text, size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, text, size, wide.data(), length);
  std::size_t done = 0;
  while (done < wide.size()) {
    DWORD written = 0;
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, std::size_t{1} << 14));
    if (!WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) || written == 0) {
      return errorFromWin32(GetLastError());
    }
    done += written;
  }
  return static_cast<std::size_t>(size);
}

}  // namespace

Result<std::size_t> Win32FileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);
  if (file->console) return writeConsoleText(file->handle, bytes);

  std::size_t stored = 0;
  while (stored < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(
        std::min<std::size_t>(bytes.size() - stored, std::numeric_limits<DWORD>::max()));
    DWORD written = 0;
    const BOOL done = WriteFile(file->handle, bytes.data() + stored, chunk, &written, nullptr);
    stored += written;
    if (written > 0 && !file->characterDevice) file->written = true;
    if (done && written > 0) continue;
    if (done) break;
    const DWORD failure = GetLastError();
    // A full disk is no failure of the call: it stores what fits.
    if (isDiskFull(failure)) break;
    if (stored > 0) break;
    Error error = errorFromWin32(failure);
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

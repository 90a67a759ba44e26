#include <windows.h>

#include <algorithm>
#include <limits>

#include "dos/win32/DosNames.h"
#include "dos/win32/Win32ErrorTable.h"
#include "dos/win32/Win32FileSystem.h"

namespace tolvarn::dos::win32 {

namespace {

bool hasWildcard(const std::string& name) { return name.find_first_of("*?") != name.npos; }

// The directory entry attributes of DOS are Win32's low attribute bits.
DWORD win32Attributes(std::uint8_t attributes) {
  const DWORD kept = attributes & (attribute::ReadOnly | attribute::Hidden | attribute::System |
                                   attribute::Archive);
  return kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept;
}

}  // namespace

Result<Handle> Win32FileSystem::create(const std::string& name, std::uint8_t attributes) {
  return createFile(name, attributes, true);
}

Result<Handle> Win32FileSystem::createNew(const std::string& name, std::uint8_t attributes) {
  return createFile(name, attributes, false);
}

Result<Handle> Win32FileSystem::createFile(const std::string& name, std::uint8_t attributes,
                                           bool replace) {
  // On a device name DOS opens the device and creates nothing.
  if (devicePath(name, false)) return open(name, Access::ReadWrite, Sharing::Compatibility);
  const std::size_t lastSeparator = name.find_last_of("\\/:");
  const std::string last =
      lastSeparator == std::string::npos ? name : name.substr(lastSeparator + 1);
  if (last.empty() || hasWildcard(last)) return Error::of(code::AccessDenied);

  // A created file is open for reading and writing in compatibility mode, as
  // function 3Ch opens it, so no other open may share it. Windows empties an
  // existing file only once the open has passed the other opens' modes.
  const std::wstring path = win32Path(name);
  if (replace && isReadOnlyFile(path)) return Error::of(code::AccessDenied);
  HANDLE handle = openRetrying(
      [&] {
        return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           replace ? CREATE_ALWAYS : CREATE_NEW, win32Attributes(attributes),
                           nullptr);
      },
      options_.sharingRetry);
  if (handle == INVALID_HANDLE_VALUE) return errorFromWin32(GetLastError());

  OpenFile file;
  file.handle = handle;
  file.disk = true;
  file.access = Access::ReadWrite;
  file.written = true;
  return addHandle(file);
}

Result<std::size_t> Win32FileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);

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
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file->handle, distance, &position, method)) {
    return errorFromWin32(GetLastError());
  }
  return static_cast<std::uint64_t>(position.QuadPart);
}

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

Result<void> Win32FileSystem::remove(const std::string& name) {
  if (devicePath(name, false)) return Error::of(code::AccessDenied);
  const std::wstring path = win32Path(name);
  if (isReadOnlyFile(path)) return Error::of(code::AccessDenied);
  if (!DeleteFileW(path.c_str())) return errorFromWin32(GetLastError());
  return {};
}

}  // namespace tolvarn::dos::win32

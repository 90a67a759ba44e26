// Function 41h: deleting a file's directory entry.

#include <windows.h>

#include <string>

#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"
#include "dos/win32/FileSystem.h"

namespace tolvarn::dos::win32 {

namespace {

// Win32 documents no call that puts one directory entry on the disk. A
// directory opened for writing with backup semantics can be flushed as a
// file is, which NTFS takes as the flush of the directory and its log; a
// file system that refuses the open or the flush is left to write its
// cache in its own time, as FAT and network drives do.
void flushDirectoryOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return;
  const std::wstring directory = path.substr(0, separator + 1);
  HANDLE handle = CreateFileW(directory.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  (void)FlushFileBuffers(handle);
  CloseHandle(handle);
}

}  // namespace

Result<void> Win32FileSystem::remove(const std::string& name) {
  if (devicePath(name, false)) return Error::of(code::AccessDenied);
  const std::wstring path = win32Path(name);
  if (isReadOnlyFile(path)) return Error::of(code::AccessDenied);
  if (!DeleteFileW(path.c_str())) return errorFromWin32(GetLastError());
  flushDirectoryOf(path);
  return {};
}

}  // namespace tolvarn::dos::win32

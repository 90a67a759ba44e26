// Opening a file by its host path, for the files a user names.

#include <windows.h>

#include <string>

#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"
#include "dos/win32/FileSystem.h"

namespace tolvarn::dos::win32 {

Result<Handle> Win32FileSystem::openHostFile(const std::string& hostPath) {
  // The command line's arguments come in the OEM code page.
  const std::wstring path = wideName(hostPath);
  // Shared with writers too: the runs go on appending while it is read.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return errorFromWin32(GetLastError());
  OpenFile file;
  file.handle = handle;
  file.characterDevice = GetFileType(handle) == FILE_TYPE_CHAR;
  file.disk = GetFileType(handle) == FILE_TYPE_DISK;
  file.access = Access::Read;
  return addHandle(file);
}

}  // namespace tolvarn::dos::win32

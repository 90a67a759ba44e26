// Function 41h: deleting a file's directory entry.

#include <windows.h>

#include <string>

#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"
#include "dos/win32/FileSystem.h"

namespace tolvarn::dos::win32 {

// A device name is refused before any path is built, so DeleteFileW never receives one.
Result<void> Win32FileSystem::remove(const std::string& name) {
  if (devicePath(name, false)) return Error::of(code::AccessDenied);
  const std::wstring path = win32Path(name);
  // Tested ahead of the delete, so a read-only file gives AccessDenied without DeleteFileW being
  // tried.
  if (isReadOnlyFile(path)) return Error::of(code::AccessDenied);
  if (!DeleteFileW(path.c_str())) return errorFromWin32(GetLastError());
  return {};
}

}  // namespace tolvarn::dos::win32

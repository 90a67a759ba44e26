// Making files: function 3Ch, which empties a file that is there, and 5Bh,
// which makes only a new one.

#include <windows.h>

#include <string>

#include "dos/DosText.h"
#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"
#include "dos/win32/FileSystem.h"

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
  // A name that ends in a separator names no file, to make as to open.
  if (!name.empty() && isSeparator(name.back())) return Error::of(code::AccessDenied);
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

}  // namespace tolvarn::dos::win32

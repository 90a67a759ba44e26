#include "dos/win32/FileSystem.h"

#include <windows.h>

#include <limits>
#include <utility>

#include "dos/DosText.h"
#include "dos/win32/Break.h"
#include "dos/win32/ConsoleInput.h"
#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"

namespace tolvarn::dos::win32 {

namespace {

constexpr Handle FirstFreeHandle = 5;

Error lastError() { return errorFromWin32(GetLastError()); }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool isConsoleInput(HANDLE handle) {
  DWORD events = 0;
  return GetNumberOfConsoleInputEvents(handle, &events) != 0;
}

}  // namespace

bool isReadOnlyFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

Win32FileSystem::Win32FileSystem(Win32FileSystemOptions options) : options_(options) {
  constexpr DWORD Standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (Handle number = 0; number <= 2; ++number) {
    OpenFile file;
    file.handle = GetStdHandle(Standard[number]);
    // A standard handle the process was started without is no handle.
    if (file.handle == nullptr || file.handle == INVALID_HANDLE_VALUE) continue;
    file.owned = false;
    const DWORD type = GetFileType(file.handle);
    file.characterDevice = type == FILE_TYPE_CHAR;
    file.disk = type == FILE_TYPE_DISK;
    file.console = isConsole(file.handle);
    file.access = Access::ReadWrite;
    handles_[number] = file;
  }
}

Win32FileSystem::~Win32FileSystem() {
  for (auto& [number, file] : handles_) {
    if (file.rawMode) SetConsoleMode(file.handle, file.savedMode);
    if (file.owned) CloseHandle(file.handle);
  }
}

char Win32FileSystem::currentDrive() { return win32::currentDrive(); }

bool Win32FileSystem::driveExists(char letter) { return win32::driveExists(letter); }

Result<std::string> Win32FileSystem::currentDirectory(char letter) {
  return win32::currentDirectory(letter);
}

Win32FileSystem::OpenFile* Win32FileSystem::openFile(Handle handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

Result<Handle> Win32FileSystem::addHandle(OpenFile file) {
  Handle number = FirstFreeHandle;
  while (handles_.count(number) != 0) {
    if (number == std::numeric_limits<Handle>::max()) {
      CloseHandle(file.handle);
      return Error::of(code::NoHandle);
    }
    ++number;
  }
  handles_[number] = file;
  return number;
}

Result<Handle> Win32FileSystem::open(const std::string& name, Access access, Sharing sharing) {
  // A name that ends in a separator names the entries of a directory, never
  // a file, as the POSIX host answers too.
  if (!name.empty() && isSeparator(name.back())) return Error::of(code::AccessDenied);
  const std::optional<std::wstring> device = devicePath(name, access == Access::Read);
  const std::wstring path = device ? *device : win32Path(name);
  if (!device && access != Access::Read && isReadOnlyFile(path)) {
    return Error::of(code::AccessDenied);
  }
  // The console's input changes its mode only through a handle that may
  // also write; the layer itself keeps reads and writes to the open's access.
  const bool console = device && (*device == L"CONIN$" || *device == L"CONOUT$");
  const DWORD desired = console ? GENERIC_READ | GENERIC_WRITE : desiredAccessFor(access);
  // Devices are shared by every program; only files keep sharing modes.
  const DWORD share = device ? FILE_SHARE_READ | FILE_SHARE_WRITE : shareModeFor(sharing);
  HANDLE handle = openRetrying(
      [&] {
        return CreateFileW(path.c_str(), desired, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      },
      device ? std::chrono::milliseconds(0) : options_.sharingRetry);
  if (handle == INVALID_HANDLE_VALUE) return lastError();

  OpenFile file;
  file.handle = handle;
  const DWORD type = GetFileType(handle);
  // A device reached by a file's name is none of DOS's devices (those have
  // their own names): read, it might never end.
  if (!device && type == FILE_TYPE_CHAR) {
    CloseHandle(handle);
    return Error::of(code::AccessDenied);
  }
  file.characterDevice = type == FILE_TYPE_CHAR;
  file.disk = type == FILE_TYPE_DISK;
  file.console = isConsole(handle);
  file.access = access;
  return addHandle(file);
}

Result<std::size_t> Win32FileSystem::read(Handle handle, std::span<std::uint8_t> buffer) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Write) return Error::of(code::AccessDenied);
  const DWORD wanted =
      static_cast<DWORD>(std::min<std::size_t>(buffer.size(), std::numeric_limits<DWORD>::max()));
  DWORD got = 0;
  BOOL done = FALSE;
  if (file->disk) {
    done = ReadFile(file->handle, buffer.data(), wanted, &got, nullptr);
  } else {
    const BreakableWait wait;
    // A break noted before the wait began ends it before it begins.
    if (breakPending()) return errorFromWin32(ERROR_OPERATION_ABORTED);
    if (file->console && isConsoleInput(file->handle)) {
      return readConsoleInOem(file->handle, buffer, file->typedAhead);
    }
    done = ReadFile(file->handle, buffer.data(), wanted, &got, nullptr);
  }
  if (done) return std::size_t{got};
  const DWORD failure = GetLastError();
  // A pipe whose writer has gone, like a file, has simply ended.
  if (failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF) return std::size_t{0};
  Error error = errorFromWin32(failure);
  error.onCharacterDevice = file->characterDevice;
  return error;
}

Result<void> Win32FileSystem::close(Handle handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->rawMode) SetConsoleMode(file->handle, file->savedMode);
  // The process's own standard handles stay: the stops still write there.
  if (!file->owned) {
    handles_.erase(handle);
    return {};
  }
  // The handle goes whatever fails.
  Result<void> durable;
  if (file->written && !FlushFileBuffers(file->handle)) {
    const DWORD failure = GetLastError();
    // The data did not fit after all. A close cannot store fewer bytes than
    // it was given, so it says "disk full" as an error of its own.
    durable = isDiskFull(failure) ? Error::of(code::DiskFull) : errorFromWin32(failure);
  }
  const BOOL closed = CloseHandle(file->handle);
  const DWORD failure = GetLastError();
  handles_.erase(handle);
  if (!durable.ok()) return durable;
  if (!closed) return errorFromWin32(failure);
  return {};
}

Result<DeviceInfo> Win32FileSystem::deviceInfo(Handle handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  DeviceInfo info;
  info.characterDevice = file->characterDevice;
  info.consoleInput = file->characterDevice && file->console;
  info.consoleOutput = file->characterDevice && file->console;
  return info;
}

Result<void> Win32FileSystem::setRawMode(Handle handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (!file->characterDevice) return Error::of(code::InvalidFunction);
  // Only the console's input has line editing to switch off; NUL, a port or
  // the screen take bytes as they come.
  if (!isConsoleInput(file->handle) || file->rawMode) return {};
  DWORD mode = 0;
  if (!GetConsoleMode(file->handle, &mode)) return lastError();
  // Bytes as typed: no line editing, no echo, Ctrl+C a byte. Ctrl+Break
  // stays the break: the console always signals it.
  const DWORD raw = mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                               ENABLE_PROCESSED_INPUT);
  if (!SetConsoleMode(file->handle, raw)) return lastError();
  file->savedMode = mode;
  file->rawMode = true;
  return {};
}

Result<FileId> Win32FileSystem::fileId(const std::string& name) {
  if (devicePath(name, true)) return Error::of(code::InvalidFunction);
  // No access and every sharing: the identity is asked for while the file
  // may be open in any mode.
  HANDLE handle = CreateFileW(win32Path(name).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  BY_HANDLE_FILE_INFORMATION information{};
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  const BOOL known = disk && GetFileInformationByHandle(handle, &information);
  const Error failure = lastError();
  CloseHandle(handle);
  // A device opens as often as it is asked to, under any name.
  if (!disk) return Error::of(code::InvalidFunction);
  if (!known) return failure;
  return FileId{information.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                    information.nFileIndexLow};
}

}  // namespace tolvarn::dos::win32

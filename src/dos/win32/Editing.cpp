// A copy for the user to edit, in the place for temporary files, and the
// editor the user chose run on it.

#include <windows.h>

#include <string>

#include "dos/win32/ErrorTable.h"
#include "dos/win32/HostAccess.h"

namespace tolvarn::dos::win32 {

namespace {

// Host paths go as the command line gives them: in the ANSI code page.
std::string ansiOf(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), narrow.data(),
                        size, nullptr, nullptr);
  }
  return narrow;
}

std::wstring wideOf(const std::string& ansi) {
  const int size =
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), size);
  }
  return wide;
}

std::wstring environmentValue(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

std::wstring chosenEditor() {
  std::wstring editor = environmentValue(L"VISUAL");
  if (editor.empty()) editor = environmentValue(L"EDITOR");
  return editor.empty() ? L"notepad" : editor;
}

Result<void> writeAll(HANDLE handle, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr)) {
      return errorFromWin32(GetLastError());
    }
    if (wrote == 0) return errorFromWin32(ERROR_DISK_FULL);
    bytes = bytes.subspan(wrote);
  }
  return {};
}

}  // namespace

Result<std::string> Win32HostAccess::makeEditCopy(std::span<const std::uint8_t> bytes) {
  std::wstring directory(MAX_PATH + 1, L'\0');
  const DWORD length = GetTempPathW(static_cast<DWORD>(directory.size()), directory.data());
  if (length == 0 || length > directory.size()) return errorFromWin32(GetLastError());
  directory.resize(length);
  const std::wstring stem =
      directory + L"tolvarn-edit-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (unsigned attempt = 0;; ++attempt) {
    // A name that exists already is someone else's: never opened, the next one tried.
    const std::wstring path = stem + std::to_wstring(attempt) + L".txt";
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD failure = GetLastError();
      if (failure == ERROR_FILE_EXISTS && attempt < 1000) continue;
      return errorFromWin32(failure);
    }
    const Result<void> done = writeAll(handle, bytes);
    CloseHandle(handle);
    if (!done.ok()) {
      DeleteFileW(path.c_str());
      return done.error();
    }
    return ansiOf(path);
  }
}

Result<void> Win32HostAccess::removeHostFile(const std::string& hostPath) {
  if (!DeleteFileW(wideOf(hostPath).c_str())) return errorFromWin32(GetLastError());
  return {};
}

Result<EditorRun> Win32HostAccess::runEditor(const std::string& hostPath) {
  const std::wstring editor = chosenEditor();
  std::wstring commandLine = editor + L" \"" + wideOf(hostPath) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return errorFromWin32(GetLastError());
  }
  // Ignored only once the editor is started, which would inherit it: a
  // Ctrl+C while it runs is the editor's.
  SetConsoleCtrlHandler(nullptr, TRUE);
  WaitForSingleObject(started.hProcess, INFINITE);
  SetConsoleCtrlHandler(nullptr, FALSE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  EditorRun run;
  run.editor = ansiOf(editor);
  run.status = static_cast<int>(status);
  return run;
}

}  // namespace tolvarn::dos::win32

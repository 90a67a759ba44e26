// A copy for the user to edit, in the place for temporary files, and the
// editor the user chose run on it.

#include <windows.h>

#include <optional>
#include <string>

#include "dos/win32/CodePageText.h"
#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"
#include "dos/win32/HostAccess.h"
#include "dos/win32/WholeWrite.h"

namespace tolvarn::dos::win32 {

namespace {

// Host paths travel in the OEM code page, as the command line's arguments
// and openHostFile have them; a copy whose path that code page cannot spell
// goes by its short path.
std::optional<std::string> hostPathOf(const std::wstring& path) {
  if (std::optional<std::string> oem = oemName(path)) return oem;
  std::wstring shortPath(MAX_PATH + 1, L'\0');
  const DWORD length =
      GetShortPathNameW(path.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  if (length == 0 || length > shortPath.size()) return std::nullopt;
  shortPath.resize(length);
  return oemName(shortPath);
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
    const std::optional<std::string> hostPath = hostPathOf(path);
    if (!done.ok() || !hostPath) {
      DeleteFileW(path.c_str());
      return done.ok() ? errorFromWin32(ERROR_INVALID_NAME) : done.error();
    }
    return *hostPath;
  }
}

Result<void> Win32HostAccess::removeHostFile(const std::string& hostPath) {
  if (!DeleteFileW(wideName(hostPath).c_str())) return errorFromWin32(GetLastError());
  return {};
}

Result<EditorRun> Win32HostAccess::runEditor(const std::string& hostPath) {
  const std::wstring editor = chosenEditor();
  std::wstring commandLine = editor + L" \"" + wideName(hostPath) + L"\"";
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
  run.editor = inCodePage(editor, CP_OEMCP, '?').bytes;
  run.status = static_cast<int>(status);
  return run;
}

}  // namespace tolvarn::dos::win32

#include "dos/win32/HostAccess.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "dos/win32/CodePageText.h"
#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"

namespace tolvarn::dos::win32 {

namespace {

// A host name in the OEM code page, as the console shows text and as DOS
// names are; a character the code page lacks shows as '?'.
std::string oemTextOf(const std::wstring& wide) { return inCodePage(wide, CP_OEMCP, '?').bytes; }

// The long form of an existing path: what Explorer and cmd show.
std::wstring longFormOf(const std::wstring& path) {
  std::wstring longName(MAX_PATH, L'\0');
  DWORD length = GetLongPathNameW(path.c_str(), longName.data(), MAX_PATH);
  if (length > MAX_PATH) {
    longName.resize(length);
    length = GetLongPathNameW(path.c_str(), longName.data(), length);
  }
  if (length == 0) return path;
  longName.resize(length);
  return longName;
}

}  // namespace

StartDirectory Win32HostAccess::startDirectory() {
  std::wstring directory(MAX_PATH, L'\0');
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
  if (length >= directory.size()) {
    directory.resize(length);
    length = GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
  }
  directory.resize(length < directory.size() ? length : 0);
  // X:\ and below; a share (\\server\share) or any other form has no letter
  // for DOS to take its files from.
  const bool lettered = directory.size() >= 2 && directory[1] == L':' &&
                        ((directory[0] >= L'A' && directory[0] <= L'Z') ||
                         (directory[0] >= L'a' && directory[0] <= L'z'));
  if (lettered) return {};
  return {StartPlace::NoDriveLetter, oemTextOf(shownPath(directory))};
}

Result<std::string> Win32HostAccess::hostName(const std::string& name) {
  if (auto device = devicePath(name, false)) return oemTextOf(*device);
  // DOS names are Windows names: a missing file is where a creation would
  // put it, as long as its directory is there.
  const std::wstring path = win32Path(name);
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return oemTextOf(shownPath(longFormOf(path)));
  }
  const DWORD failure = GetLastError();
  if (failure == ERROR_FILE_NOT_FOUND) return oemTextOf(shownPath(path));
  return errorFromWin32(failure);
}

Result<std::vector<std::string>> Win32HostAccess::hostNamesBeside(const std::string& name) {
  const std::wstring wide = wideName(name);
  const std::size_t separator = wide.find_last_of(L"\\/");
  const std::wstring directory = separator == std::wstring::npos ? L"." : wide.substr(0, separator);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return errorFromWin32(GetLastError());
  std::vector<std::string> names;
  do {
    const std::wstring_view hostName(found.cFileName);
    if (hostName != L"." && hostName != L"..") names.push_back(oemTextOf(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace tolvarn::dos::win32

/*
 * Gives a test a real directory on disk and works on its entries through Win32 calls. The
 * constructor makes the directory and keeps its path in dosPath_; the member functions join
 * relative names to that path and widen the result for the wide-character calls, and the
 * destructor deletes the tree. Text is converted one character at a time, so the names must be
 * plain ASCII.
 */
#include "support/win32/WindowsScratch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace tolvarn::test {

namespace {

std::wstring wide(std::string_view text) { return std::wstring(text.begin(), text.end()); }

std::string narrow(std::wstring_view text) {
  std::string result;
  for (wchar_t c : text) result += static_cast<char>(c);
  return result;
}

std::string capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Works depth first, since RemoveDirectoryW takes only an empty directory. Results are ignored: an
// entry that cannot be deleted stays, and so do the directories above it.
void removeTree(const std::wstring& directory) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Following "." would recurse without end, and ".." would climb out of the tree.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = directory + L"\\" + name;
      // DeleteFileW refuses a read-only file. The directory test below still sees the attributes
      // the search returned.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(directory.c_str());
}

}  // namespace

WindowsScratch::WindowsScratch() {
  wchar_t temporary[MAX_PATH];
  GetTempPathW(MAX_PATH, temporary);
  wchar_t shortTemporary[MAX_PATH];
  if (GetShortPathNameW(temporary, shortTemporary, MAX_PATH) == 0) {
    wcscpy(shortTemporary, temporary);
  }
  std::wstring base = shortTemporary;
  if (!base.empty() && base.back() == L'\\') base.pop_back();
  for (unsigned attempt = 0;; ++attempt) {
    wchar_t name[16];
    // The mask leaves five hex digits, so the name fits 8.3: tick 0x12345678 gives TV45678.TMP,
    // and the next attempt in the same tick adds 0x1EEF for TV47567.TMP.
    swprintf(name, 16, L"TV%05X.TMP", (GetTickCount() + attempt * 7919u) & 0xFFFFF);
    const std::wstring path = base + L"\\" + name;
    // Creation fails on a name already taken, so success means the directory is new.
    if (CreateDirectoryW(path.c_str(), nullptr)) {
      dosPath_ = capitals(narrow(path));
      return;
    }
    if (attempt > 1000) {
      ADD_FAILURE() << "no scratch directory";
      return;
    }
  }
}

WindowsScratch::~WindowsScratch() { removeTree(wide(dosPath_)); }

std::string WindowsScratch::operator/(std::string_view relative) const {
  return dosPath_ + "\\" + std::string(relative);
}

void WindowsScratch::write(std::string_view relative, std::string_view bytes) const {
  HANDLE file = CreateFileW(wide(*this / relative).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

void WindowsScratch::makeDirectory(std::string_view relative) const {
  ASSERT_TRUE(CreateDirectoryW(wide(*this / relative).c_str(), nullptr)) << relative;
}

std::string WindowsScratch::read(std::string_view relative) const {
  HANDLE file = CreateFileW(wide(*this / relative).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool WindowsScratch::exists(std::string_view relative) const {
  // The directory's entries, not the name's attributes or a search for it:
  // the system takes NUL.LOG for the device.
  const std::string path = *this / relative;
  // SUB\A.TXT is split into the name A.TXT and a search for everything in SUB\.
  const std::size_t split = path.rfind('\\');
  const std::wstring last = wide(path.substr(split + 1));
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(wide(path.substr(0, split + 1) + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool listed = false;
  do {
    // The comparison ignores case and looks at the long name only, not a short alias.
    listed = listed || CompareStringOrdinal(found.cFileName, -1, last.c_str(), -1, TRUE) == CSTR_EQUAL;
  } while (!listed && FindNextFileW(search, &found));
  FindClose(search);
  return listed;
}

void WindowsScratch::setAttributes(std::string_view relative, unsigned long attributes) const {
  ASSERT_TRUE(SetFileAttributesW(wide(*this / relative).c_str(), attributes)) << relative;
}

bool underWine() {
  // Wine's ntdll exports this function and that of Windows does not.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace tolvarn::test

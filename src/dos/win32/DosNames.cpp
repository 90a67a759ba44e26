/*
 * Translates between DOS names, held as OEM bytes, and the wide paths Win32 takes. On the way in,
 * devicePath has to be asked before win32Path, because the latter leaves names such as COM1 as
 * they are and Windows would open the device. On the way out, oemName refuses what the code page
 * cannot spell, while currentDirectory and dosNameOf also insist on 8.3 names and give capitals.
 * Nothing is cached here: drives and directories are asked of the system on each call.
 */
#include "dos/win32/DosNames.h"

#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "dos/win32/CodePageText.h"

namespace tolvarn::dos::win32 {

namespace {

struct DeviceEntry {
  const char* name;
  const wchar_t* path;
};

// CON is absent because its path depends on the direction, which devicePath settles before
// searching here. AUX and PRN share the paths of COM1 and LPT1.
constexpr DeviceEntry Devices[] = {
    {"NUL", L"NUL"},           {"AUX", L"\\\\.\\COM1"},  {"COM1", L"\\\\.\\COM1"},
    {"COM2", L"\\\\.\\COM2"},  {"COM3", L"\\\\.\\COM3"}, {"COM4", L"\\\\.\\COM4"},
    {"PRN", L"\\\\.\\LPT1"},   {"LPT1", L"\\\\.\\LPT1"}, {"LPT2", L"\\\\.\\LPT2"},
    {"LPT3", L"\\\\.\\LPT3"},
};

// The last component of a name without its extension: what makes it a
// device.
std::string_view baseName(std::string_view dosName) {
  const std::size_t start = dosName.find_last_of("\\/:");
  const std::string_view last =
      start == std::string_view::npos ? dosName : dosName.substr(start + 1);
  // The cut is at the first dot, so "C:\WORK\COM1.A.B" gives "COM1". Without a dot find returns
  // npos, and substr keeps the whole component.
  return last.substr(0, last.find('.'));
}

// A name Windows would open as a device of its own, which DOS knows as an
// ordinary file: a port past DOS's (COM0, COM5 to COM9, LPT0, LPT4 to
// LPT9), CONIN$ and CONOUT$.
bool isWindowsOnlyDevice(std::string_view base) {
  if (sameIgnoringCase(base, "CONIN$") || sameIgnoringCase(base, "CONOUT$")) return true;
  if (base.size() != 4 || base[3] < '0' || base[3] > '9') return false;
  const char digit = base[3];
  if (sameIgnoringCase(base.substr(0, 3), "COM")) return digit == '0' || digit > '4';
  if (sameIgnoringCase(base.substr(0, 3), "LPT")) return digit == '0' || digit > '3';
  return false;
}

std::wstring fullPathOf(const std::wstring& name) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetFullPathNameW(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return name;
    // On success the length leaves out the terminating null; when the buffer is too small it is
    // the size needed, null included. A length equal to the buffer's size thus still means another
    // round.
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length);
  }
}

std::wstring fullPathOfDrive(char letter) {
  // "X:" without a backslash stands for the drive's current directory, where "X:\" would give its
  // root.
  const wchar_t drive[3] = {static_cast<wchar_t>(letter), L':', 0};
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetFullPathNameW(drive, static_cast<DWORD>(buffer.size()),
                                          buffer.data(), nullptr);
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length);
  }
}

std::wstring shortPathOf(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetShortPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // A path the system cannot shorten (a drive not ready) keeps its form.
    if (length == 0) return path;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length);
  }
}

}  // namespace

char currentDrive() {
  wchar_t directory[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, directory);
  // The length is tested first: at 0 or from MAX_PATH up, the buffer does not hold the directory.
  if (length >= 2 && length < MAX_PATH && directory[1] == L':' && directory[0] < 0x80) {
    return capital(static_cast<char>(directory[0]));
  }
  // A working directory without a letter (a network share) leaves the
  // system drive as the current one, as cmd.exe does.
  wchar_t windows[MAX_PATH];
  const UINT windowsLength = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (windowsLength >= 2 && windows[1] == L':' && windows[0] < 0x80) {
    return capital(static_cast<char>(windows[0]));
  }
  return 'C';
}

bool driveExists(char letter) {
  const char drive = capital(letter);
  if (drive < 'A' || drive > 'Z') return false;
  // Bit 0 stands for A, so drive C is bit 2.
  return (GetLogicalDrives() & (1u << (drive - 'A'))) != 0;
}

Result<std::string> currentDirectory(char letter) {
  if (!driveExists(letter)) return Error::of(code::InvalidDrive);
  // The full path may hold long components, so it is shortened before each one is checked below.
  // The shortening can leave a path unchanged, which is why the check is still needed.
  const std::wstring full = shortPathOf(fullPathOfDrive(capital(letter)));
  // "X:\" and what follows it.
  if (full.size() < 3 || full[1] != L':' || full[2] != L'\\') return Error::of(code::InvalidDrive);
  std::wstring_view rest(full);
  rest.remove_prefix(3);
  while (!rest.empty() && rest.back() == L'\\') rest.remove_suffix(1);

  const std::optional<std::string> oem = oemName(rest);
  if (!oem) return Error::of(code::InvalidDrive);
  std::string_view components(*oem);
  // At the root nothing is left to check, and the result is an empty name rather than an error.
  while (!components.empty()) {
    const std::size_t separator = components.find('\\');
    if (!isShortName(components.substr(0, separator))) return Error::of(code::InvalidDrive);
    components = separator == std::string_view::npos ? std::string_view()
                                                     : components.substr(separator + 1);
  }
  return capitals(*oem);
}

std::wstring wideName(std::string_view dosName) {
  // MultiByteToWideChar treats a size of 0 as an error, so an empty name is answered here.
  if (dosName.empty()) return {};
  const int size = static_cast<int>(dosName.size());
  // Called without a buffer, it only measures. The size is given explicitly, so the length counts
  // no terminating null.
  const int length = MultiByteToWideChar(CP_OEMCP, 0, dosName.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, dosName.data(), size, wide.data(), length);
  return wide;
}

std::wstring win32Path(std::string_view dosName) {
  const std::wstring wide = wideName(dosName);
  if (!isWindowsOnlyDevice(baseName(dosName))) return wide;
  // Windows takes a name in the \\?\ form as it stands, devices and all: a
  // full path, its directory resolved here.
  const std::size_t split = wide.find_last_of(L"\\/:");
  const std::wstring last = split == std::wstring::npos ? wide : wide.substr(split + 1);
  // Only the directory is resolved, since GetFullPathNameW could turn the last component into a
  // device path. A bare COM5 resolves in the current directory; "D:COM5" keeps its colon and so
  // resolves in that of drive D.
  std::wstring directory = fullPathOf(split == std::wstring::npos ? L"." : wide.substr(0, split + 1));
  for (wchar_t& c : directory) {
    if (c == L'/') c = L'\\';
  }
  // "C:\WORK" needs a backslash before the name, while the root "C:\" has one.
  if (directory.empty() || directory.back() != L'\\') directory += L'\\';
  // A share's two leading backslashes give way to the UNC prefix; a drive path such as
  // C:\WORK\COM5 becomes \\?\C:\WORK\COM5.
  if (directory.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + directory.substr(2) + last;
  return L"\\\\?\\" + directory + last;
}

std::wstring shownPath(const std::wstring& path) {
  // The longer prefix is tested first, because a UNC path begins with the shorter one too.
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

std::optional<std::string> oemName(std::wstring_view name) {
  CodePageText oem = inCodePage(name, CP_OEMCP, '?');
  if (!oem.exact) return std::nullopt;
  return std::move(oem.bytes);
}


std::optional<std::string> dosNameOf(std::wstring_view longName, std::wstring_view shortName) {
  // The order matters: the short name counts only when the long one fails. "annual report.txt" is
  // no 8.3 name, so ANNUAL~1.TXT would be taken.
  for (std::wstring_view candidate : {longName, shortName}) {
    const std::optional<std::string> oem = oemName(candidate);
    if (oem && isShortName(*oem)) return capitals(*oem);
  }
  return std::nullopt;
}

std::optional<std::wstring> devicePath(std::string_view dosName, bool forReading) {
  const std::string_view last = baseName(dosName);
  if (sameIgnoringCase(last, "CON")) return std::wstring(forReading ? L"CONIN$" : L"CONOUT$");
  for (const DeviceEntry& device : Devices) {
    if (sameIgnoringCase(last, device.name)) return std::wstring(device.path);
  }
  return std::nullopt;
}

}  // namespace tolvarn::dos::win32

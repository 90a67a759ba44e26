#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/DosText.h"
#include "dos/Result.h"

namespace tolvarn::dos::win32 {

// DOS names on Win32. Drive letters are the system's own; a DOS name is the
// Win32 name of the same entry, its bytes taken in the OEM code page (the
// one Windows itself gives 8.3 names in). Windows resolves an 8.3 component
// against long and short names alike, so a DOS name needs no walk of its own.

char currentDrive();
bool driveExists(char letter);
// The drive's current directory in 8.3 form, in capitals, without drive and
// leading backslash; code 15 when the drive is missing or a component of its
// current directory has no 8.3 name.
Result<std::string> currentDirectory(char letter);

std::wstring wideName(std::string_view dosName);
// The Win32 path of a file's DOS name: its wide form, or the \\?\ form of its
// full path when Windows would take its last component for a device that
// DOS does not have (COM5, LPT4, CONIN$ and the like), so that it is the
// ordinary file DOS would see.
std::wstring win32Path(std::string_view dosName);
// A path as a user writes it: without the \\?\ prefix.
std::wstring shownPath(const std::wstring& path);
// The OEM form of a Win32 name; nothing when a character has none.
std::optional<std::string> oemName(std::wstring_view name);

// The name a directory entry has for DOS: its long name when that is an 8.3
// name, else its short name; in capitals. Nothing when it has neither.
std::optional<std::string> dosNameOf(std::wstring_view longName, std::wstring_view shortName);

// The Win32 device behind a DOS device name (NUL, CON, AUX, COM1-4, PRN,
// LPT1-3), which holds in any directory and with any extension. CON is the
// console's input for reading and its output otherwise.
std::optional<std::wstring> devicePath(std::string_view dosName, bool forReading);

}  // namespace tolvarn::dos::win32

#pragma once

#include <span>
#include <string>

#include "dos/Host.h"

namespace tolvarn::dos::win32 {

// The program's arguments, taken from the wide command line and put in the
// OEM code page.
ProgramArguments oemArguments();

// Wide arguments in a code page; the first that loses a character is named
// in `inexact`.
ProgramArguments argumentsInCodePage(std::span<const std::wstring> wide, unsigned codePage);

}  // namespace tolvarn::dos::win32

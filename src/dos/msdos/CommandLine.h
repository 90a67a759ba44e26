#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/ProgramArguments.h"

namespace tolvarn::dos::msdos {

// The arguments in a command tail (the bytes after the PSP's length byte at
// 80h, up to the CR): separated by blanks and tabs; a double quote begins and
// ends a stretch in which they are part of the argument, and is dropped.
std::vector<std::string> argumentsOfTail(std::string_view tail);

// The program's command tail, from its PSP.
ProgramArguments pspArguments();

}  // namespace tolvarn::dos::msdos

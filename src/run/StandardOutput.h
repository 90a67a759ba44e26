#pragma once

#include <string_view>

#include "dos/FileSystem.h"

namespace tolvarn {

// The stops' own output: byte by byte to standard output, wherever it is
// redirected. Nothing here can fail.
void writeStandardOutput(dos::FileSystem& files, std::string_view text);

}  // namespace tolvarn

#pragma once

#include <string>
#include <string_view>

#include "dos/FileSystem.h"

namespace tolvarn {

constexpr std::size_t MaxFullFileName = 129;

// The upper-cased absolute DOS name of a path: drive and current directory put
// in front, "." and ".." folded, 8.3 rules applied. Raises 64 or 68.
std::string fullFileName(dos::FileSystem& files, std::string_view name);

}  // namespace tolvarn

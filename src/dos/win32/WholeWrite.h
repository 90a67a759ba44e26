#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "dos/Result.h"

namespace tolvarn::dos::win32 {

// All of `bytes` to the handle, across short writes; a write that takes
// nothing is a full disk.
Result<void> writeAll(HANDLE handle, std::span<const std::uint8_t> bytes);

}  // namespace tolvarn::dos::win32

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "dos/FileSystem.h"

namespace tolvarn::dos::win32 {

// Win32 share modes are DOS SHARE's sharing modes, so an open's mode says
// directly what it lets other opens do. Compatibility mode shares reading,
// so that a writer bars every other writer and every reader that does not
// let it write, but not a log viewer; no mode lets another program delete
// the open file.
std::uint32_t shareModeFor(Sharing sharing);
std::uint32_t desiredAccessFor(Access access);

// How often an open that meets another open's sharing mode is tried again,
// and for how long by default: long enough for another run to finish with
// the file.
constexpr std::chrono::milliseconds SharingRetryInterval{5};
constexpr std::chrono::milliseconds DefaultSharingRetry{2000};

// Calls `open` (which returns a HANDLE, INVALID_HANDLE_VALUE with the last
// error set on failure) until it succeeds, fails otherwise than by a sharing
// or lock violation, or `retryFor` has passed. The last error stays set.
void* openRetrying(const std::function<void*()>& open, std::chrono::milliseconds retryFor);

}  // namespace tolvarn::dos::win32

#pragma once

#include <cstdint>
#include <optional>

#include "dos/Result.h"

namespace tolvarn::dos::win32 {

// The one translation of a GetLastError code into what DOS would have
// reported. Win32 kept DOS's numbers for DOS's errors, so most pass through;
// the critical errors (19 to 31) keep theirs as the extended error.
Error errorFromWin32(std::uint32_t lastError);

// What a directory listing that FindNextFileW ended with the code has met:
// nothing when the listing is complete, else the failure as DOS's search
// would have met it reading the directory, a critical error.
std::optional<Error> listingBrokenOffBy(std::uint32_t lastError);

// Whether a code says that the disk or the quota is full.
bool isDiskFull(std::uint32_t lastError);

}  // namespace tolvarn::dos::win32

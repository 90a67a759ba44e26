#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "dos/Result.h"

namespace tolvarn::dos::posix {

// Writes all of bytes to a descriptor, in one write as a rule; what a
// descriptor that fails does not take is lost, as text for a screen is.
void writeWhole(int descriptor, std::string_view bytes);
// Writes all of bytes to a file; a failure, and a write that takes nothing
// (a full disk), is the error.
Result<void> writeAll(int descriptor, std::span<const std::uint8_t> bytes);

}  // namespace tolvarn::dos::posix

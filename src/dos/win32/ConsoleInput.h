#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dos/Result.h"

namespace tolvarn::dos::win32 {

// What a character typed at the console that the OEM code page lacks reads
// as: a byte no id may hold, so that it is refused rather than held as some
// other id.
constexpr char MissingTypedCharacter = '\0';

// Reads from the console's input (a HANDLE) as ReadFile does, but in the OEM
// code page whatever the console's input code page is (chcp 65001 too), as
// DOS's console gave its bytes. `pending` keeps the bytes of characters that
// did not fit into the buffer, for the next read.
Result<std::size_t> readConsoleInOem(void* console, std::span<std::uint8_t> buffer,
                                     std::string& pending);

// The bytes a read gives of wide characters typed: their OEM form, and none
// at all for a read that begins with Ctrl-Z while the console processes its
// input, the end of input as ReadFile reads it.
std::string typedInCodePage(std::wstring_view typed, unsigned codePage, bool processedInput);

}  // namespace tolvarn::dos::win32

#pragma once

#include <string>
#include <string_view>

namespace tolvarn {

// The rightmost n bytes; the whole text when n is at least its length.
// Raises 5 when n is negative.
std::string rightText(std::string_view text, int n);
// At most n bytes from position `start` (counted from 1); "" beyond the end.
// Raises 5 when start is below 1 or n is negative.
std::string middleText(std::string_view text, int start, int n);

}  // namespace tolvarn

#pragma once

#include <string_view>

namespace tolvarn::dos::posix {

// Writes all of bytes to a descriptor, in one write as a rule; what a
// descriptor that fails does not take is lost, as text for a screen is.
void writeWhole(int descriptor, std::string_view bytes);

}  // namespace tolvarn::dos::posix

#pragma once

#include <cstdint>
#include <string_view>

namespace tolvarn::dos::posix {

// The UTF-8 form of the glyph the PC shows for a cell byte (code page 437).
// Every glyph takes one cell, and no byte becomes a control character.
std::string_view terminalGlyph(std::uint8_t byte);

}  // namespace tolvarn::dos::posix

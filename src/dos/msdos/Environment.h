#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvarn::dos::msdos {

// A variable of an environment block: NAME=value strings, each ended by a
// NUL, the block by an empty one. Names compare in capitals, as COMMAND.COM
// stores them.
std::optional<std::string> variableIn(std::string_view block, std::string_view name);

// The program's own environment, at the segment its PSP names at 2Ch.
std::optional<std::string> environmentVariable(std::string_view name);

}  // namespace tolvarn::dos::msdos

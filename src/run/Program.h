#pragma once

#include <span>
#include <string>

#include "dos/Services.h"

namespace tolvarn {

// The program as started: a run, or what one of the options asks for.
// Returns the exit code.
int runProgram(dos::Services& services, std::span<const std::string> arguments);

}  // namespace tolvarn

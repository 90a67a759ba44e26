#pragma once

#include "dos/ProgramArguments.h"
#include "dos/Services.h"

namespace tolvarn {

// The program as started: a run, or what one of the options asks for.
// Returns the exit code.
int runProgram(dos::Services& services, const dos::ProgramArguments& arguments);

}  // namespace tolvarn

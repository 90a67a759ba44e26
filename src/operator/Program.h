#pragma once

#include "core/ExitStatus.h"
#include "dos/ProgramArguments.h"
#include "dos/Services.h"

namespace tolvarn {

// The plain run, handed in by the entry: what the program does when no
// option asks for anything else.
using PlainRun = ExitStatus (*)(dos::Services& services);

// The program as started: the plain run, or what one of the options asks
// for, as the table of options says.
ExitStatus runProgram(dos::Services& services, const dos::ProgramArguments& arguments,
                      PlainRun plainRun);

}  // namespace tolvarn

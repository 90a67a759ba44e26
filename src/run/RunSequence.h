#pragma once

#include "core/ExitStatus.h"
#include "dos/Services.h"

namespace tolvarn {

class Run;

// The thirteen steps of one run; ends the process as Forward or Hold.
void runSequence(Run& run);

// One run of the sequence, its failures in the error trap: the plain run.
ExitStatus decideFax(dos::Services& services);

}  // namespace tolvarn

#pragma once

#include "core/ExitStatus.h"
#include "dos/Services.h"

namespace tolvarn {

// tolvarn --list: the number list as a run reads it, read as a run reads
// it and touching nothing. Answered when the answer was written whole;
// Failed, with one line on standard error, when the setup could not be read
// as a run reads it or standard output would not take it all.
ExitStatus listNumbers(dos::Services& services);

}  // namespace tolvarn

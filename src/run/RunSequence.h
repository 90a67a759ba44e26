#pragma once

namespace tolvarn {

class Run;

// The thirteen steps of one run; ends the process with 1 or 2.
void runSequence(Run& run);

}  // namespace tolvarn

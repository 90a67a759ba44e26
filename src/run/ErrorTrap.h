#pragma once

namespace tolvarn {

class Run;

// Explains the failure that entered the trap and ends the run with 3.
void errorTrap(Run& run);

}  // namespace tolvarn

#pragma once

namespace tolvarn {

class Run;

// Explains the failure that entered the trap and ends the run as Failed.
void errorTrap(Run& run);

}  // namespace tolvarn

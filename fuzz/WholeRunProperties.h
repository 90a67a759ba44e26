#pragma once

#include <cstddef>
#include <string>

#include "ScratchDrives.h"
#include "WholeRunInput.h"

namespace tolvarn::fuzz {

// What one whole run started from and left behind.
struct RunRecord {
  const WholeRunInput& input;
  const ScratchDrives::Snapshot& before;
  const ScratchDrives::Snapshot& after;
  int exitCode = 0;
  const std::string& standardOutput;
  std::size_t handlesLeftOpen = 0;
};

// Aborts, saying which, when the run broke a property that holds for every
// run: an exit code of 1, 2, 3 or 255 with the screen text that ends it; the
// fax log deleted exactly when the run was decided; at most one file
// written, the activity log, only after its old write position, and the
// entry of a decided run at that position; no handle left open.
void checkWholeRun(const RunRecord& run);

}  // namespace tolvarn::fuzz

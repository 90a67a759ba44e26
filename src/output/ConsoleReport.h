#pragma once

#include <string>

#include "core/ExitStatus.h"
#include "output/Screen.h"

namespace tolvarn {

// The screen report of a decided run. The no-match head comes before the
// activity-log entry; the tail and the match report come after all files are
// closed. Each leaves colour 15 set.
void showNoMatchHead(Screen& screen);
void showNoMatchTail(Screen& screen);
void showMatchReport(Screen& screen);

// The line a run's screen report closes with, "EXITING WITH ERRORLEVEL 1":
// the hook reads it as the run's own word for its exit code.
std::string exitLine(ExitStatus status);

}  // namespace tolvarn

#pragma once

#include "output/Screen.h"

namespace tolvarn {

// The screen report of a decided run. The no-match head comes before the
// activity-log entry; the tail and the match report come after all files are
// closed. Each leaves colour 15 set.
void showNoMatchHead(Screen& screen);
void showNoMatchTail(Screen& screen);
void showMatchReport(Screen& screen);

}  // namespace tolvarn

#pragma once

#include "output/Screen.h"

namespace tolvarn {

void showNoMatchHead(Screen& screen);
void showNoMatchTail(Screen& screen);
void showMatchReport(Screen& screen);

}  // namespace tolvarn

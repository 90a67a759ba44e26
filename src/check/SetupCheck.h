#pragma once

#include "dos/Services.h"

namespace tolvarn {

// tolvarn --check: reads TOLVARN.CFG and the files it names as a run would,
// touching nothing (nothing created, appended to, held or deleted), and
// prints to standard output where each file lies and every problem a run
// would meet or a user would not expect, with its fix. Returns 0 when a run
// would decide and nothing looks wrong, 1 when it would decide but something
// looks wrong, 3 when it would fail.
int checkSetup(dos::Services& services);

}  // namespace tolvarn

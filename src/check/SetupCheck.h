#pragma once

#include <string>

#include "core/ExitStatus.h"
#include "dos/Services.h"

namespace tolvarn {

// What an option prints, and its exit code once that is printed.
struct OptionAnswer {
  std::string text;  // for standard output
  ExitStatus status;
};

// tolvarn --check: reads TOLVARN.CFG and the files it names as a run would,
// touching nothing (nothing created, appended to, held or deleted), and
// tells where each file lies and every problem a run would meet or a user
// would not expect, with its fix. Its exit code is 0 when a run would decide
// and nothing looks wrong, 1 when it would decide but something looks
// wrong, 3 when it would fail.
OptionAnswer checkSetup(dos::Services& services);

}  // namespace tolvarn

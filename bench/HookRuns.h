// Faxes decided through tolvarn-hook, as the fax servers start it, against
// the program alone.
#pragma once

#include <ostream>
#include <string>

namespace bench {

struct HookPrograms {
  std::string tolvarn;   // an installed copy
  std::string hook;      // an installed copy of the configured tolvarn-hook
  std::string settings;  // the configured hook.conf, its lines all comments
};

// Times, in turns, runs of tolvarn alone as the fax account and faxes through
// the hook as the fax account (HylaFAX's way) and as root (mgetty's way), each
// checked, and prints their medians, 10th and 90th percentiles, the programs
// each started and its system calls. Needs root and the account uucp; says
// so and times nothing without them.
void timeHookRuns(const HookPrograms& programs, const std::string& scratch, int runs,
                  std::ostream& out);

}  // namespace bench

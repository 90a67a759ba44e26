// How soon a break ends a run that is inside one endless read.
#pragma once

#include <ostream>
#include <string>

namespace bench {

// Starts tolvarn in a case directory under `root` whose number list is a
// FIFO fed NUL bytes (which are never part of an item, so the read of the
// list never ends), sends SIGTERM once a megabyte has been taken, feeds on,
// and times from the signal to the exit; prints the median and the largest
// of `runs` runs. Throws when a run does not end with the break's exit code 0.
void timeBreakLatency(const std::string& tolvarn, const std::string& root, int runs,
                      std::ostream& out);

}  // namespace bench

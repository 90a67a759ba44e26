// How fast tolvarn --summary reads a large activity log.
#pragma once

#include <ostream>
#include <string>

namespace bench {

// Writes an activity log of `megabytes` under `scratch` (entries of many
// senders over many days, a failure now and then), times `tolvarn --summary`
// of it `rounds` times after one warm-up, checks its exit code, and prints the
// median as a table row with the throughput in MB/s and the peak RSS.
void printSummaryThroughput(const std::string& tolvarn, const std::string& scratch,
                            std::size_t megabytes, int rounds, std::ostream& out);

}  // namespace bench

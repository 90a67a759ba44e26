// How fast tolvarn --summary reads a large activity log.
#pragma once

#include <ostream>
#include <string>

namespace bench {

// Writes an activity log of `megabytes` under `scratch` (entries of many
// senders over many days, a failure now and then), times `tolvarn --summary`
// of it, and wc -l and grep -c of it, `rounds` times each after one warm-up,
// checks their exit codes, and prints the medians as table rows with the
// throughput in MB/s, the ratio to wc -l's time and the peak RSS; then the
// memory a distinct sender costs, on a log of `senders` senders.
void printSummaryThroughput(const std::string& tolvarn, const std::string& scratch,
                            std::size_t megabytes, int rounds, int senders, std::ostream& out);

}  // namespace bench

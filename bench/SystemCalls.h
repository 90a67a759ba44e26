// Counting the system calls of a run with strace.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Launch.h"

namespace bench {

struct CountedRuns {
  std::vector<int> exitCodes;
  std::optional<double> perRun;  // the mean count; none when strace gave no summary
};

// The calls of the total line of a summary that strace -c wrote to path.
std::optional<long> summaryTotal(const std::string& path);

// The calls of that name in a summary that strace -c wrote to path that did
// not fail.
std::optional<long> summarySucceeded(const std::string& path, const std::string& call);

// Runs command under strace -f -c once in each directory, all at once.
CountedRuns countSystemCalls(const Command& command, const std::vector<std::string>& directories);

}  // namespace bench

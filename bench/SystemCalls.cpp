/*
 * Runs a command under strace in several directories at once and averages the system calls from
 * the summaries strace leaves there. The two parsers split a summary line at white space and give
 * no value when the wanted line is absent.
 */
#include "SystemCalls.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace bench {

namespace {

// strace writes its summary into the run's directory under a name that is no
// DOS name, so the program never sees it.
constexpr const char* SummaryName = "strace-summary.txt";

}  // namespace

std::optional<long> summaryTotal(const std::string& path) {
  std::ifstream summary(path);
  std::string line;
  while (std::getline(summary, line)) {
    std::istringstream fields(line);
    std::string percent, seconds, perCall, calls, last;
    fields >> percent >> seconds >> perCall >> calls;
    std::string field;
    while (fields >> field) last = field;
    if (last == "total") return std::stol(calls);
  }
  return std::nullopt;
}

std::optional<long> summarySucceeded(const std::string& path, const std::string& call) {
  std::ifstream summary(path);
  std::string line;
  while (std::getline(summary, line)) {
    // % time, seconds, usecs/call, calls, then errors when there were any.
    std::istringstream fields(line);
    std::vector<std::string> words;
    std::string word;
    while (fields >> word) words.push_back(word);
    // The name is the last word, since the errors column may be missing; blank lines are too short
    // to index.
    if (words.size() < 5 || words.back() != call) continue;
    const long calls = std::stol(words[3]);
    // Six words mean an errors column: 10 calls with 3 errors give 7.
    return words.size() == 6 ? calls - std::stol(words[4]) : calls;
  }
  return std::nullopt;
}

CountedRuns countSystemCalls(const Command& command, const std::vector<std::string>& directories) {
  Command traced = command;
  // The output name is relative, so each run writes into its own directory.
  traced.arguments = {"strace", "-f", "-c", "-o", SummaryName, "--"};
  traced.arguments.insert(traced.arguments.end(), command.arguments.begin(),
                          command.arguments.end());
  CountedRuns counted{runTogether(traced, directories).exitCodes, std::nullopt};

  long sum = 0;
  for (const std::string& directory : directories) {
    const std::string path = directory + "/" + SummaryName;
    const std::optional<long> calls = summaryTotal(path);
    unlink(path.c_str());
    // One missing total leaves perRun empty, but the exit codes are still returned.
    if (!calls) return counted;
    sum += *calls;
  }
  counted.perRun = static_cast<double>(sum) / static_cast<double>(directories.size());
  return counted;
}

}  // namespace bench

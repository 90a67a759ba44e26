// Starting the measured programs and timing them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace bench {

// A program to start: its argument vector (the first names the program, found
// through PATH when it holds no slash) and its environment.
struct Command {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  // The account the process runs as (its group its only one); none: the
  // driver's own.
  struct Account {
    uid_t uid;
    gid_t gid;
  };
  std::optional<Account> account = std::nullopt;
};

struct Usage {
  double wallMs = 0;
  double cpuMs = 0;     // user + system
  long peakRssKiB = 0;  // the largest of the processes
};

struct Outcome {
  std::vector<int> exitCodes;  // one per process, in start order; -signal when killed
  Usage usage;
};

// Times fork, exec and wait of one process running in directory, with
// standard input and output on /dev/null.
Outcome runOne(const Command& command, const std::string& directory);

// Starts one process per directory, all held at a gate until every one has
// been forked, then opens the gate and times until the last has ended. CPU is
// the sum over the processes.
Outcome runTogether(const Command& command, const std::vector<std::string>& directories);

// The environment of this process without the variables whose names begin
// with one of the prefixes.
std::vector<std::string> environmentWithout(const std::vector<std::string>& prefixes);

// The environment of this process without the variables that change how the
// measured programs behave, plus NO_COLOR and the root of drive C:.
std::vector<std::string> runEnvironment(const std::string& driveRoot);

// Whether an executable of that name is on PATH.
bool onPath(const std::string& name);

}  // namespace bench

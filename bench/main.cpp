// Times decided runs of tolvarn against the floor, the least work of the same
// job, in turns, and prints the figures as a Markdown table. Every run is
// checked (exit code, fax log deleted, one activity-log entry), so that a
// broken program fails the benchmark instead of looking fast. Then the
// throughput of tolvarn --summary on a large activity log, after the latency
// of a break inside an endless read, and faxes through tolvarn-hook against
// the program alone.
//
//   tolvarn_bench [--quick | --hook] FLOOR LOCKED-FLOOR TOLVARN SCRATCH HOOK HOOK-CONF
#include <sys/stat.h>
#include <sys/vfs.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BreakLatency.h"
#include "CaseDirectory.h"
#include "DeletionSync.h"
#include "HookRuns.h"
#include "InstalledCopy.h"
#include "Launch.h"
#include "SparseCheck.h"
#include "SummaryThroughput.h"
#include "SystemCalls.h"
#include "Table.h"

namespace bench {

namespace {

constexpr int Match = 2;
constexpr int ConcurrentRuns = 20;
constexpr std::size_t LongestItem = 32766;

struct Case {
  std::string label;
  int listEntries;
  std::size_t entryLength;
  int faxLines;
  int rounds;
  // The floor holds the activity log's lock through its sync, as tolvarn.
  bool lockedFloor = false;
};

struct Contender {
  const char* name;
  std::string path;
  Samples* samples;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  bool quick = false;
  bool hookOnly = false;
  std::string floor;
  std::string lockedFloor;
  std::string tolvarn;
  std::string scratch;
  std::string hook;
  std::string hookSettings;
};

std::string absolute(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) {
    throw std::runtime_error("no such file: " + path);
  }
  return resolved;
}

std::string fileSystemName(const std::string& path) {
  struct statfs info {};
  if (statfs(path.c_str(), &info) != 0) return "an unknown file system";
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:
      return "ext4";
    case 0x01021994:
      return "tmpfs";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    case 0x794C7630:
      return "overlayfs";
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "file system 0x%lx",
                    static_cast<unsigned long>(info.f_type));
      return text;
    }
  }
}

// One run of the case (or one round of runs at once), checked.
Usage measure(const Case& c, CaseDirectory& directory, const Command& command, const char* name) {
  directory.restoreFaxLogs();
  const std::vector<std::string>& lines = directory.workingDirectories();
  const Outcome outcome =
      c.faxLines == 1 ? runOne(command, lines.front()) : runTogether(command, lines);
  directory.expectDecided(outcome.exitCodes, Match, std::string(name) + ", " + c.label);
  return outcome.usage;
}

// strace is cleared when strace gives no count (as where tracing is not allowed).
TableRow runCase(const Case& c, const std::string& root, const Options& options, bool& strace) {
  TableRow row{c.label, {}, {}};
  const Contender contenders[] = {
      {"floor", c.lockedFloor ? options.lockedFloor : options.floor, &row.floor},
                                  {"tolvarn", options.tolvarn, &row.tolvarn}};
  if (mkdir(root.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + root);
  std::vector<CaseDirectory> directories;
  std::vector<Command> commands;
  for (const Contender& contender : contenders) {
    // The list is made afresh and let go: a child process starts with its
    // parent's resident memory as its peak, so the driver keeps little.
    directories.emplace_back(root + "/" + contender.name, numberList(c.listEntries, c.entryLength),
                             c.faxLines);
    commands.push_back({{contender.path}, runEnvironment(directories.back().root())});
  }

  const int warmUps = options.quick ? 1 : 3;
  for (int round = 0; round < warmUps + c.rounds; ++round) {
    for (std::size_t i = 0; i < 2; ++i) {
      const Usage usage = measure(c, directories[i], commands[i], contenders[i].name);
      if (round >= warmUps) contenders[i].samples->add(usage);
    }
  }

  if (!strace) return row;
  for (std::size_t i = 0; i < 2; ++i) {
    directories[i].restoreFaxLogs();
    const CountedRuns counted = countSystemCalls(commands[i], directories[i].workingDirectories());
    if (!counted.perRun) {
      std::cerr << "bench: strace gave no summary; system calls not counted\n";
      strace = false;
      return row;
    }
    directories[i].expectDecided(counted.exitCodes, Match,
                                 std::string(contenders[i].name) + " under strace, " + c.label);
    contenders[i].samples->systemCalls = counted.perRun;
  }
  return row;
}

Options parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--quick") {
      options.quick = true;
    } else if (argument == "--hook") {
      options.hookOnly = true;
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.size() != 6) {
    throw UsageError(
        "usage: tolvarn_bench [--quick | --hook] FLOOR LOCKED-FLOOR TOLVARN SCRATCH HOOK "
        "HOOK-CONF");
  }
  options.floor = absolute(paths[0]);
  options.lockedFloor = absolute(paths[1]);
  options.tolvarn = absolute(paths[2]);
  options.scratch = absolute(paths[3]);
  options.hook = absolute(paths[4]);
  options.hookSettings = absolute(paths[5]);
  return options;
}

int benchmark(Options options) {
  const std::string programs = options.scratch + "/programs";
  if (mkdir(programs.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + programs);
  options.floor = installedCopy(options.floor, programs);
  options.lockedFloor = installedCopy(options.lockedFloor, programs);
  options.tolvarn = installedCopy(options.tolvarn, programs);
  const HookPrograms hook{options.tolvarn, installedCopy(options.hook, programs),
                          options.hookSettings};
  const int faxes = options.quick ? 5 : 300;
  if (options.hookOnly) {
    timeHookRuns(hook, options.scratch + "/hook", faxes, std::cout);
    return 0;
  }

  const int single = options.quick ? 5 : 300;
  const int large = options.quick ? 3 : 30;
  const int together = options.quick ? 3 : 50;
  const std::vector<Case> cases = {
      {"list of 1", 1, 12, 1, single},
      {"list of 100", 100, 12, 1, single},
      {"list of 500", 500, 12, 1, single},
      {"16 MB list (items of 32766 B)", 500, LongestItem, 1, large},
      {"20 runs at once, list of 500", 500, 12, ConcurrentRuns, together},
      {"20 runs at once, floor locked as tolvarn", 500, 12, ConcurrentRuns, together, true},
  };
  bool strace = onPath("strace");

  std::vector<TableRow> rows;
  int number = 0;
  for (const Case& c : cases) {
    rows.push_back(
        runCase(c, options.scratch + "/case" + std::to_string(++number), options, strace));
  }

  std::cout << "Decided runs (sender on the list, matched on the last entry), floor and tolvarn in "
               "turns: "
            << single << " runs each per list, " << large << " for the 16 MB list, " << together
            << " rounds of " << ConcurrentRuns << " runs at once (wall until the last ended, CPU "
            << "summed); files on " << fileSystemName(options.scratch)
            << ", both programs run from copies written whole, as installed.\n\n";
  printTable(rows, std::cout);
  std::cout << "\n";
  timeDeletionSync(options.scratch + "/deletion", options.quick ? 5 : 300, std::cout);
  timeSparseChecks(options.tolvarn, options.scratch + "/sparse", options.quick ? 3 : 21,
                   std::cout);
  timeBreakLatency(options.tolvarn, options.scratch + "/break", options.quick ? 3 : 21,
                   std::cout);
  printSummaryThroughput(options.tolvarn, options.scratch, options.quick ? 16 : 1024,
                         options.quick ? 3 : 5, options.quick ? 50000 : 1000000, std::cout);
  timeHookRuns(hook, options.scratch + "/hook", faxes, std::cout);
  return 0;
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
  try {
    return bench::benchmark(bench::parse(argc, argv));
  } catch (const bench::UsageError& usage) {
    std::cerr << usage.what() << "\n";
    return 2;
  } catch (const std::exception& failure) {
    std::cerr << "bench: " << failure.what() << "\n";
    return 1;
  }
}

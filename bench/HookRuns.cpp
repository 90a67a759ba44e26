/*
 * Times the hook against the bare program, first one fax at a time and then twenty at once, and
 * prints a Markdown table for each. timeHookRuns prepares the case directories, gives them to the
 * fax account and takes the contenders through warm-up, timed rounds and, where strace is found,
 * traced runs. Contenders take turns within a round, so a change in the machine's load falls on
 * all of them. Each run is checked by its CaseDirectory, and a wrong result throws instead of
 * entering the figures. The first contender in each list is the bare program, the base of the
 * ratios.
 */
#include "HookRuns.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "CaseDirectory.h"
#include "Launch.h"
#include "SystemCalls.h"

namespace bench {

namespace {

constexpr const char* FaxAccountName = "uucp";
// The exit code that each run has to end with here; expectDecided throws on another.
constexpr int Held = 2;
// The goal: a fax through the hook costs at most this many runs of the
// program alone.
constexpr double GoalAsFaxAccount = 5;
constexpr double GoalAsRoot = 8;
// The contender names in timeHookRuns spell out this number too, so change them together.
constexpr int FaxesAtOnce = 20;

// One row of the first table: how to start the contender, and the results gathered as it runs. The
// two counts stay empty without strace and are then printed as a dash.
struct Contender {
  const char* name;
  Command command;
  // Not owned: the directory must outlive the contender. Both hook contenders share one, which
  // works because each run is checked before the next starts.
  CaseDirectory* directory;
  // The working directory the fax server starts it in.
  std::string startedIn;
  bool writesFaxLog;
  std::vector<double> wallMs;
  std::optional<long> programs;
  std::optional<long> systemCalls;
};

// The account's numbers from /etc/passwd, read directly: a static driver
// cannot ask the name services.
std::optional<Command::Account> accountNamed(const std::string& name) {
  std::ifstream passwd("/etc/passwd");
  std::string line;
  while (std::getline(passwd, line)) {
    // The colon keeps a longer name that merely begins with this one from matching.
    if (!line.starts_with(name + ":")) continue;
    unsigned uid = 0;
    unsigned gid = 0;
    // The starred conversion skips the password field and is not counted, so 2 means that both
    // numbers were read: "x:10:14:" gives uid 10 and gid 14. A line that does not parse ends the
    // search with no account.
    if (std::sscanf(line.c_str() + name.size() + 1, "%*[^:]:%u:%u", &uid, &gid) != 2) break;
    return Command::Account{static_cast<uid_t>(uid), static_cast<gid_t>(gid)};
  }
  return std::nullopt;
}

// The message takes its reason from errno, so it suits only calls that set it.
void check(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Gives the directory and what it holds to the account, as the package
// leaves the decision directory: the group shared, nobody else let in.
void giveTo(const std::string& directory, const Command::Account& account) {
  // The set-group-ID bit in 02770 makes files created here later take the directory's group, even
  // when root creates them.
  check(chown(directory.c_str(), account.uid, account.gid) == 0 &&
            chmod(directory.c_str(), 02770) == 0,
        "cannot give " + directory + " to the fax account");
  DIR* listing = opendir(directory.c_str());
  check(listing != nullptr, "cannot list " + directory);
  while (const dirent* entry = readdir(listing)) {
    // Passes over "." and "..", and with them other names that begin with a dot.
    if (entry->d_name[0] == '.') continue;
    const std::string path = directory + "/" + entry->d_name;
    check(chown(path.c_str(), account.uid, account.gid) == 0 && chmod(path.c_str(), 0660) == 0,
          "cannot give " + path + " to the fax account");
  }
  closedir(listing);
}

// The same for a tree of fax lines: every directory and file in it.
void giveTreeTo(const CaseDirectory& directory, const Command::Account& account) {
  // The root has to come first. giveTo sets 0660 on each entry, subdirectories included, and so
  // takes away their search permission; the calls below then set those to 02770.
  giveTo(directory.root(), account);
  for (const std::string& line : directory.workingDirectories()) {
    if (line != directory.root()) giveTo(line, account);
  }
}

// The configured settings, all comments as installed, with the directory
// and the program of this benchmark set at the end.
std::string writeSettings(const HookPrograms& programs, const std::string& directory,
                          const std::string& path) {
  std::ifstream configured(programs.settings, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(configured), std::istreambuf_iterator<char>()};
  // A file that could not be opened has failbit but not eofbit set and is caught here; an empty
  // file passes.
  if (!configured.good() && !configured.eof()) {
    throw std::runtime_error("cannot read " + programs.settings);
  }
  // The installed text must end with a newline, or the first setting would become part of its last
  // comment.
  text += "TOLVARN_DIR=" + directory + "\nTOLVARN_PROGRAM=" + programs.tolvarn + "\n";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing before the test makes a failed flush show in the stream's state.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
  return path;
}

// A fax server's environment: this one's without the variables that change
// how the hook or the program behave, and the settings file named.
std::vector<std::string> hookEnvironment(const std::string& settings) {
  // The prefix covers the settings variable too, so the new value is added after the filter and
  // there is only one.
  std::vector<std::string> environment = environmentWithout({"NO_COLOR=", "TOLVARN_"});
  environment.push_back("TOLVARN_HOOK_CONF=" + settings);
  return environment;
}

// Restoring the fax log and checking the result both lie outside the time that runOne measures.
// Warm-up runs are checked like the others but not recorded.
void runOnce(Contender& contender, bool timed) {
  if (contender.writesFaxLog) contender.directory->restoreFaxLogs();
  const Outcome outcome = runOne(contender.command, contender.startedIn);
  contender.directory->expectDecided(outcome.exitCodes, Held, contender.name);
  if (timed) contender.wallMs.push_back(outcome.usage.wallMs);
}

// One run under strace -f -c, as the contender's account; with only the
// programs started (the execve calls that succeeded) or every call.
std::optional<long> traced(Contender& contender, const std::string& summary, bool programs) {
  Command command = contender.command;
  command.arguments = {"strace", "-f", "-c", "-o", summary};
  if (programs) command.arguments.insert(command.arguments.end(), {"-e", "trace=execve"});
  // strace's -u takes a name and not numbers. This fits because the only account given to a
  // contender is the one looked up under FaxAccountName.
  if (contender.command.account) {
    command.arguments.insert(command.arguments.end(), {"-u", FaxAccountName});
  }
  command.arguments.push_back("--");
  command.arguments.insert(command.arguments.end(), contender.command.arguments.begin(),
                           contender.command.arguments.end());
  // strace itself keeps the driver's account and switches only the traced program. The fax account
  // could not create the summary in scratch, which is root's with mode 0755.
  command.account.reset();
  if (contender.writesFaxLog) contender.directory->restoreFaxLogs();
  const Outcome outcome = runOne(command, contender.startedIn);
  contender.directory->expectDecided(outcome.exitCodes, Held,
                                     std::string(contender.name) + " under strace");
  const std::optional<long> total =
      programs ? summarySucceeded(summary, "execve") : summaryTotal(summary);
  unlink(summary.c_str());
  return total;
}

// The value below which the share p of the sorted values lies (nearest rank).
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  // With 10 values, p = 0.1 gives 0.9, rounded to index 1, and p = 0.5 gives 4.5, rounded up to
  // index 5. The values must not be empty, as the size less one would wrap around.
  const auto rank = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
  return values[rank];
}

std::string format(const char* pattern, double value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string count(const std::optional<long>& value) {
  return value ? std::to_string(*value) : "—";
}

// Faxes arriving together: the hooks on one directory, where they take turns
// by its lock, against as many bare runs at once, each on its own fax line.
struct TogetherContender {
  const char* name;
  Command command;
  CaseDirectory* directory;
  // One process is started for each entry. The hook contenders repeat a single directory, while
  // the bare runs have one each.
  std::vector<std::string> startedIn;
  bool writesFaxLogs;
  std::vector<double> wallMs;
};

void timeTogether(std::vector<TogetherContender>& contenders, int rounds, std::ostream& out) {
  // Round 0 is the warm-up: it is checked but not recorded.
  for (int round = 0; round < 1 + rounds; ++round) {
    for (TogetherContender& contender : contenders) {
      if (contender.writesFaxLogs) contender.directory->restoreFaxLogs();
      const Outcome outcome = runTogether(contender.command, contender.startedIn);
      contender.directory->expectDecided(outcome.exitCodes, Held, contender.name);
      if (round > 0) contender.wallMs.push_back(outcome.usage.wallMs);
    }
  }
  out << "\n" << contenders[0].startedIn.size()
      << " faxes at once, in turns: " << rounds
      << " rounds each, wall time from the first fork until the last exit.\n\n"
      << "| faxes at once | median ms | p10 ms | p90 ms | × bare |\n"
      << "|---|---:|---:|---:|---:|\n";
  const double base = percentile(contenders[0].wallMs, 0.5);
  for (const TogetherContender& contender : contenders) {
    const double median = percentile(contender.wallMs, 0.5);
    out << "| " << contender.name << " | " << format("%.2f", median) << " | "
        << format("%.2f", percentile(contender.wallMs, 0.1)) << " | "
        << format("%.2f", percentile(contender.wallMs, 0.9)) << " | "
        << format("%.1f", median / base) << "× |\n";
  }
}

}  // namespace

void timeHookRuns(const HookPrograms& programs, const std::string& scratch, int runs,
                  std::ostream& out) {
  out << "\nFaxes through tolvarn-hook";
  const std::optional<Command::Account> fax = accountNamed(FaxAccountName);
  // Giving files away and changing accounts take root. Leaving here comes before anything is
  // created; the heading printed above is finished by this message or by the text after the runs.
  if (geteuid() != 0 || !fax) {
    out << ": not timed, as it needs root and the account " << FaxAccountName << ".\n";
    return;
  }
  check(mkdir(scratch.c_str(), 0755) == 0, "cannot create " + scratch);
  // With a count of 1 the list holds SenderId alone, so the length has no effect.
  const std::string list = numberList(1, 12);
  CaseDirectory alone(scratch + "/alone", list, 1);
  CaseDirectory through(scratch + "/through", list, 1);
  giveTo(alone.root(), *fax);
  giveTo(through.root(), *fax);
  const std::string settings = writeSettings(programs, through.root(), scratch + "/hook.conf");

  const Command program{{programs.tolvarn}, runEnvironment(alone.root()), fax};
  // The empty account leaves the hook running as the driver, which is root after the test above.
  const Command hook{{programs.hook, "--", SenderId}, hookEnvironment(settings), {}};
  Command hookAsFax = hook;
  hookAsFax.account = fax;
  // The order counts: the first entry is the base of the ratios, and goals below is matched to
  // this list by index.
  std::vector<Contender> contenders = {
      {"tolvarn alone, as uucp", program, &alone, alone.root(), true, {}, {}, {}},
      {"tolvarn-hook as uucp (HylaFAX)", hookAsFax, &through, scratch, false, {}, {}, {}},
      {"tolvarn-hook as root (mgetty)", hook, &through, scratch, false, {}, {}, {}},
  };

  const int warmUps = 3;
  for (int round = 0; round < warmUps + runs; ++round) {
    for (Contender& contender : contenders) runOnce(contender, round >= warmUps);
  }
  // Traced only after the timed rounds, so that strace's slowdown stays out of the wall times.
  if (onPath("strace")) {
    for (Contender& contender : contenders) {
      contender.programs = traced(contender, scratch + "/programs.txt", true);
      contender.systemCalls = traced(contender, scratch + "/calls.txt", false);
    }
  }

  out << " (sender on the list, held), in turns with the program alone: " << runs
      << " runs each, wall time from fork to exit; the hook reads the installed hook.conf. "
         "Programs started: the execve calls that succeeded (those that a search of PATH "
         "tried in vain left out), the first included.\n\n"
      << "| fax | median ms | p10 ms | p90 ms | × alone | goal | programs started | system calls "
         "|\n"
      << "|---|---:|---:|---:|---:|---:|---:|---:|\n";
  const double base = percentile(contenders[0].wallMs, 0.5);
  // Zero stands for no goal and leaves the cell empty.
  const double goals[] = {0, GoalAsFaxAccount, GoalAsRoot};
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    const Contender& contender = contenders[i];
    const double median = percentile(contender.wallMs, 0.5);
    out << "| " << contender.name << " | " << format("%.2f", median) << " | "
        << format("%.2f", percentile(contender.wallMs, 0.1)) << " | "
        << format("%.2f", percentile(contender.wallMs, 0.9)) << " | "
        << format("%.1f", median / base) << "× | "
        << (goals[i] == 0 ? "" : "≤ " + format("%.0f", goals[i]) + "×") << " | "
        << count(contender.programs) << " | " << count(contender.systemCalls) << " |\n";
  }

  CaseDirectory lines(scratch + "/lines", list, FaxesAtOnce);
  giveTreeTo(lines, *fax);
  // Drive C: is the root of the tree and not a line's own directory, since the number list and
  // activity log there are shared by all lines.
  const Command bare{{programs.tolvarn}, runEnvironment(lines.root()), fax};
  const std::vector<std::string> oneDirectory(FaxesAtOnce, scratch);
  std::vector<TogetherContender> together = {
      {"20 bare runs, as uucp", bare, &lines, lines.workingDirectories(), true, {}},
      {"20 through tolvarn-hook as uucp", hookAsFax, &through, oneDirectory, false, {}},
      {"20 through tolvarn-hook as root", hook, &through, oneDirectory, false, {}},
  };
  // A tenth of the runs, but at least one round: 200 runs give 20 rounds, 5 give 1.
  timeTogether(together, std::max(runs / 10, 1), out);
}

}  // namespace bench

/*
 * Measures how fast the program summarises a large activity log, and how much memory it needs for
 * each distinct sender. printSummaryThroughput writes a synthetic log and times the summary, wc
 * and two greps on it through timed. It then compares the peak memory for a log of one sender with
 * that for a log of many. The files live in a directory made at the start, which must not exist
 * yet, and are deleted before the final rmdir, which needs it empty.
 */
#include "SummaryThroughput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "Launch.h"

namespace bench {

namespace {

constexpr std::size_t MegaByte = 1 << 20;
constexpr int Senders = 5000;

// One block of lines, written over and over: every line is whole within it.
std::string logBlock() {
  std::string block;
  int line = 0;
  // A line is shorter than 128 bytes, so stopping 200 bytes short keeps the block below 1 MiB.
  while (block.size() < MegaByte - 200) {
    char text[128];
    const int day = 1 + line % 28;
    const int sender = (line * 7919) % Senders;
    if (line % 1000 == 999) {
      block += "File Not Found ERROR.....Check configuration file\r\n";
    } else {
      std::snprintf(text, sizeof text,
                    "Fax received at %02d:%02d:%02d on 12-%02d-2026 from +4670%07d was %s\r\n",
                    line % 24, line % 60, (line / 60) % 60, day, sender,
                    line % 5 == 0 ? "not forwarded" : "forwarded");
      block += text;
    }
    ++line;
  }
  return block;
}

void writeLog(const std::string& path, std::size_t megabytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  const std::string header = "**** TOLVARN LOG Created on 12-01-2026 at 08:00:00 ****\r\n \r\n";
  const std::string block = logBlock();
  bool written = ::write(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size());
  std::size_t total = header.size();
  // Only whole blocks are written, so the file may exceed the requested size by up to one block.
  while (written && total < megabytes * MegaByte) {
    written = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    total += block.size();
  }
  // close stands first in the condition so that the descriptor is closed after a failed write too.
  if (close(fd) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

// A log of `senders` distinct senders, one entry each.
void writeSendersLog(const std::string& path, int senders) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  std::string text;
  bool written = true;
  for (int sender = 0; sender < senders && written; ++sender) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "Fax received at 08:00:00 on 12-01-2026 from +46%09d was forwarded\r\n", sender);
    text += line;
    // Text is written out once it passes 1 MiB; the second condition writes the remainder after
    // the last sender.
    if (text.size() > MegaByte || sender + 1 == senders) {
      written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      text.clear();
    }
  }
  if (close(fd) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// CPU time is a median like the wall time, but the peak is the largest of the counted runs.
struct Timed {
  double wallMs = 0;  // the median
  double cpuMs = 0;
  long peakRssKiB = 0;
};

// The command `rounds` times after a warm-up that brings the file into the
// cache; its exit code must be one of `accepted`.
Timed timed(const Command& command, const std::string& directory, int rounds,
            const std::vector<int>& accepted) {
  std::vector<double> wall, cpu;
  long peak = 0;
  // Runs rounds + 1 times: round 0 must succeed as well but is left out of the figures.
  for (int round = 0; round <= rounds; ++round) {
    const Outcome outcome = runOne(command, directory);
    if (outcome.exitCodes.size() != 1 ||
        std::find(accepted.begin(), accepted.end(), outcome.exitCodes[0]) == accepted.end()) {
      // Names the second argument too, so a command passed here needs at least two.
      throw std::runtime_error(command.arguments[0] + " " + command.arguments[1] + " failed");
    }
    if (round == 0) continue;
    wall.push_back(outcome.usage.wallMs);
    cpu.push_back(outcome.usage.cpuMs);
    peak = std::max(peak, outcome.usage.peakRssKiB);
  }
  return {median(wall), median(cpu), peak};
}

}  // namespace

void printSummaryThroughput(const std::string& tolvarn, const std::string& scratch,
                            std::size_t megabytes, int rounds, int senders, std::ostream& out) {
  const std::string directory = scratch + "/summary";
  if (mkdir(directory.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + directory);
  const std::string log = directory + "/TOLVARN.LOG.1";
  writeLog(log, megabytes);
  struct stat st {};
  if (stat(log.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + log);
  const std::vector<std::string> environment = runEnvironment(directory);
  // Taken from the file's real size, since the blocks do not add up to exactly the megabytes asked
  // for.
  const double megabytesRead = static_cast<double>(st.st_size) / MegaByte;

  // Beside the summary, in the same run on the same file, the tools that
  // read it fastest: wc -l, and grep -c for a word every entry holds and for
  // one that only some do. grep's count goes to a file: with its output on
  // /dev/null, GNU grep stops at the first match.
  const std::string counted = directory + "/count";
  const auto grepCount = [&](const std::string& pattern) {
    // The second "sh" becomes $0, so the pattern, log and count file are $1 to $3. Passed as
    // arguments, they need no quoting of their own, and "not forwarded" stays one pattern.
    return Command{{"sh", "-c", "grep -c \"$1\" \"$2\" >\"$3\"", "sh", pattern, log, counted},
                   environment};
  };
  struct Row {
    std::string name;
    Command command;
  };
  // wc -l must stay at index 1, as the table below divides by times[1].
  const std::vector<Row> rows{
      {"tolvarn --summary", {{tolvarn, "--summary", log}, environment}},
      {"wc -l", {{"wc", "-l", log}, environment}},
      {"grep -c forwarded", grepCount("forwarded")},
      {"grep -c 'not forwarded'", grepCount("not forwarded")},
  };
  std::vector<Timed> times;
  // Exit code 1 is accepted because grep gives it when no line matches.
  for (const Row& row : rows) times.push_back(timed(row.command, directory, rounds, {0, 1}));
  unlink(log.c_str());
  unlink(counted.c_str());

  out << "\ntolvarn --summary of a " << static_cast<long>(megabytesRead)
      << " MB activity log in the cache (" << Senders
      << " senders), to /dev/null, beside wc -l and grep -c on the same file in the same run, "
         "single-threaded: median of "
      << rounds << " runs.\n\n"
      << "| command | wall ms | CPU ms | MB/s | its time / wc -l's | peak RSS KiB |\n"
      << "|---|---:|---:|---:|---:|---:|\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %.0f | %.0f | %.0f | %.2f | %ld |\n",
                  rows[i].name.c_str(), times[i].wallMs, times[i].cpuMs,
                  megabytesRead / (times[i].wallMs / 1000.0), times[i].wallMs / times[1].wallMs,
                  times[i].peakRssKiB);
    out << line;
  }

  // Memory by distinct sender: the peak of a log of many senders less that
  // of a log of one.
  const std::string few = directory + "/FEW.LOG";
  const std::string many = directory + "/MANY.LOG";
  writeSendersLog(few, 1);
  writeSendersLog(many, senders);
  // One counted run after the warm-up is enough here, as only the peak memory is used. Only exit
  // code 0 will do.
  const Timed one = timed({{tolvarn, "--summary", few}, environment}, directory, 1, {0});
  const Timed all = timed({{tolvarn, "--summary", many}, environment}, directory, 1, {0});
  unlink(few.c_str());
  unlink(many.c_str());
  rmdir(directory.c_str());
  char line[256];
  std::snprintf(line, sizeof line, "| %d senders | %ld | %ld | %.0f |\n", senders, one.peakRssKiB,
                all.peakRssKiB,
                static_cast<double>(all.peakRssKiB - one.peakRssKiB) * 1024.0 / senders);
  out << "\ntolvarn --summary of a log of one entry from each of many senders, to /dev/null.\n\n"
      << "| log | peak RSS KiB, one sender | peak RSS KiB | bytes a sender |\n"
      << "|---|---:|---:|---:|\n"
      << line;
}

}  // namespace bench

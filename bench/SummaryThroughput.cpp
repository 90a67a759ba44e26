/*
 * Measures the summary of a large generated log. writeLog fills the file with copies of one block
 * held in memory, then runOne runs the program once to warm the cache and rounds times for the
 * figures. The file's size is taken before it is deleted, because the throughput is computed from
 * the real size and not from the requested one.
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

// 1048576 bytes, also the unit of the MB figures in the table.
constexpr std::size_t MegaByte = 1 << 20;
constexpr int Senders = 5000;

// One block of lines, written over and over: every line is whole within it.
std::string logBlock() {
  std::string block;
  int line = 0;
  // The longest line takes 76 bytes, so the reserve of 200 keeps the block below MegaByte after
  // the last append.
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
  // A short write counts as a failure, here and in the loop.
  bool written = ::write(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size());
  std::size_t total = header.size();
  // Only whole blocks are written, so the log may exceed the request by less than one block. For 1
  // megabyte the header and one block fall just short, and a second block follows.
  while (written && total < megabytes * MegaByte) {
    written = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    total += block.size();
  }
  // close comes first in the condition so that the descriptor is released even after a failed
  // write.
  if (close(fd) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

// Sorts its own copy. An even count gives the upper middle value, and values must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

void printSummaryThroughput(const std::string& tolvarn, const std::string& scratch,
                            std::size_t megabytes, int rounds, std::ostream& out) {
  const std::string directory = scratch + "/summary";
  if (mkdir(directory.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + directory);
  const std::string log = directory + "/TOLVARN.LOG.1";
  writeLog(log, megabytes);
  struct stat st {};
  if (stat(log.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + log);

  const Command command{{tolvarn, "--summary", log}, runEnvironment(directory)};
  std::vector<double> wall, cpu;
  long peak = 0;
  // Runs rounds + 1 times, as round 0 is not counted; rounds must be at least 1 for the medians.
  for (int round = 0; round <= rounds; ++round) {
    const Outcome outcome = runOne(command, directory);
    if (outcome.exitCodes != std::vector<int>{0}) {
      throw std::runtime_error("tolvarn --summary did not end with exit code 0");
    }
    if (round == 0) continue;  // the warm-up brings the log into the cache
    wall.push_back(outcome.usage.wallMs);
    cpu.push_back(outcome.usage.cpuMs);
    peak = std::max(peak, outcome.usage.peakRssKiB);
  }
  // The log goes first, since rmdir removes only an empty directory.
  unlink(log.c_str());
  rmdir(directory.c_str());

  const double megabytesRead = static_cast<double>(st.st_size) / MegaByte;
  const double wallMs = median(wall);
  char row[256];
  // Throughput divides by seconds: 1024 MB in 512 ms gives 2000 MB/s.
  std::snprintf(row, sizeof row, "| %.0f MB log, %d senders | %.0f | %.0f | %.0f | %ld |\n",
                megabytesRead, Senders, wallMs, median(cpu), megabytesRead / (wallMs / 1000.0),
                peak);
  out << "\ntolvarn --summary of an activity log in the cache, to /dev/null: median of " << rounds
      << " runs.\n\n"
      << "| log | wall ms | CPU ms | MB/s | peak RSS KiB |\n"
      << "|---|---:|---:|---:|---:|\n"
      << row;
}

}  // namespace bench

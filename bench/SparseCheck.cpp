/*
 * Measures how long a check takes when one input file has a huge empty tail. For each of the two
 * files it sets up a fresh one-line case, lengthens that file, runs the check repeatedly through
 * runOne and prints the median wall time.
 */
#include "SparseCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "CaseDirectory.h"
#include "Launch.h"

namespace bench {

namespace {

// 3221225472 bytes, too many for a 32-bit int, hence the 64-bit operand before the shift.
constexpr std::int64_t SparseLength = std::int64_t{3} << 30;

double medianCheckMs(const Command& command, const std::string& directory, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Outcome outcome = runOne(command, directory);
    // 0: nothing looks wrong; 1: a warning, as about the sender not on the list.
    if (outcome.exitCodes.front() != 0 && outcome.exitCodes.front() != 1) {
      throw std::runtime_error("tolvarn --check failed with exit code " +
                               std::to_string(outcome.exitCodes.front()) + " in " + directory);
    }
    times.push_back(outcome.usage.wallMs);
  }
  std::sort(times.begin(), times.end());
  // With an even number of runs this is the upper of the two middle times: of 4 runs, the third
  // fastest. runs must be at least 1.
  return times[times.size() / 2];
}

}  // namespace

void timeSparseChecks(const std::string& tolvarn, const std::string& root, int runs,
                      std::ostream& out) {
  if (mkdir(root.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + root);
  const struct {
    const char* label;
    const char* file;
  } cases[] = {{"number list", "NUMBERS.TXT"}, {"fax log", "FAXIN.LOG"}};
  int number = 0;
  for (const auto& c : cases) {
    const std::string directory = root + "/sparse" + std::to_string(++number);
    CaseDirectory files(directory, numberList(500, 12), 1);
    // The fax log must exist before the truncate, which does not create files.
    files.restoreFaxLogs();
    const std::string path = directory + "/" + c.file;
    // Lengthening leaves the data at the start as it is, and the added range reads as zeros.
    if (truncate(path.c_str(), SparseLength) != 0) {
      throw std::runtime_error("cannot lengthen " + path);
    }
    const Command check{{tolvarn, "--check"}, runEnvironment(directory)};
    char line[160];
    std::snprintf(line, sizeof line,
                  "tolvarn --check, a 3 GiB %s that is a hole past its data: %.2f ms "
                  "(median of %d)\n",
                  c.label, medianCheckMs(check, directory, runs), runs);
    out << line;
  }
}

}  // namespace bench

// The figures of the runs and the table that shows them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Launch.h"

namespace bench {

// What the timed runs of one program in one case measured.
struct Samples {
  std::vector<double> wallMs;
  std::vector<double> cpuMs;
  std::vector<double> peakRssKiB;
  std::optional<double> systemCalls;  // per run; none without strace

  void add(const Usage& usage);
};

struct TableRow {
  std::string label;
  Samples floor;
  Samples tolvarn;
};

// A Markdown table: for each case a line for the floor and one for tolvarn,
// with tolvarn's median time and system calls also as multiples of the floor's; CPU
// and peak RSS are medians over the runs.
void printTable(const std::vector<TableRow>& rows, std::ostream& out);

}  // namespace bench

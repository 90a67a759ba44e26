/*
 * Collects the measurements of the runs and prints them as a Markdown table. Samples::add appends
 * one run to three parallel lists, and printTable reduces these to medians and a minimum. The
 * system call count is not part of Usage, so the caller sets it separately.
 */
#include "Table.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// An even count gives the mean of the two middle values: 1, 2, 4 and 9 give 3. There must be at
// least one value, as for minimum.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

double minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// pattern must hold exactly one conversion for a double; text beyond 31 characters is cut.
std::string format(const char* pattern, double value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string calls(const Samples& samples, const Samples& floor, bool withRatio) {
  if (!samples.systemCalls) return "—";
  const double count = *samples.systemCalls;
  // A mean over several runs may be fractional: 52 prints as "52", 52.5 as "52.5".
  std::string text = format(count == static_cast<long>(count) ? "%.0f" : "%.1f", count);
  // The ratio needs both counts: 60 calls against the floor's 40 print as "60 (1.50×)".
  if (withRatio && floor.systemCalls) {
    text += " (" + format("%.2f", count / *floor.systemCalls) + "×)";
  }
  return text;
}

void printLine(std::ostream& out, const std::string& label, const char* program,
               const Samples& samples, const Samples& floor, bool withRatio) {
  out << "| " << label << " | " << program << " | " << format("%.2f", median(samples.wallMs))
      << " | " << format("%.2f", minimum(samples.wallMs)) << " | "
      << format("%.2f", median(samples.wallMs) / median(floor.wallMs)) << "× | "
      << format("%.2f", median(samples.cpuMs)) << " | "
      << format("%.0f", median(samples.peakRssKiB)) << " | " << calls(samples, floor, withRatio)
      << " |\n";
}

}  // namespace

void Samples::add(const Usage& usage) {
  wallMs.push_back(usage.wallMs);
  cpuMs.push_back(usage.cpuMs);
  peakRssKiB.push_back(static_cast<double>(usage.peakRssKiB));
}

void printTable(const std::vector<TableRow>& rows, std::ostream& out) {
  out << "| case | program | median ms | min ms | × floor | CPU ms | peak RSS KiB | system calls "
         "|\n"
      << "|---|---|---:|---:|---:|---:|---:|---:|\n";
  for (const TableRow& row : rows) {
    // The floor is compared with itself, so its time factor shows 1.00×, and the call ratio is
    // left out.
    printLine(out, row.label, "floor", row.floor, row.floor, false);
    // The empty label marks this line as belonging to the case above.
    printLine(out, "", "tolvarn", row.tolvarn, row.floor, true);
  }
}

}  // namespace bench

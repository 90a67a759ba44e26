#pragma once

#include <string>

#include "summary/LogDay.h"
#include "summary/SummaryRequest.h"

namespace tolvarn {

// The days a line of --by-day, --by-week or --by-month counts, and its
// label: 2026-12-01, 2026-W01 (the ISO 8601 week, Monday to Sunday, of the
// ISO year) or 2026-12.
struct Period {
  std::string label;
  LogDay first = 0;
  LogDay last = 0;
};

Period periodOf(LogDay day, Grouping grouping);

}  // namespace tolvarn

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "summary/LogDay.h"

namespace tolvarn {

// The file name that stands for standard input.
constexpr std::string_view StandardInputFile = "-";

// What the report shows a line of: a sender, or (--by-day, --by-week,
// --by-month) a period.
enum class Grouping { Senders, Day, Week, Month };

// What tolvarn --summary is asked for.
struct SummaryRequest {
  std::optional<LogDay> since;  // both bounds inclusive
  std::optional<LogDay> until;
  Grouping grouping = Grouping::Senders;
  bool csv = false;
  // Host files to read instead of the configured activity log, in order;
  // StandardInputFile is standard input.
  std::vector<std::string> files;
};

}  // namespace tolvarn

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "summary/LogDay.h"

namespace tolvarn {

// The file name that stands for standard input.
constexpr std::string_view StandardInputFile = "-";

// What tolvarn --summary is asked for.
struct SummaryRequest {
  std::optional<LogDay> since;  // both bounds inclusive
  std::optional<LogDay> until;
  bool byDay = false;
  bool csv = false;
  // Host files to read instead of the configured activity log, in order;
  // StandardInputFile is standard input.
  std::vector<std::string> files;
};

}  // namespace tolvarn

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "summary/LogTally.h"
#include "summary/SummaryRequest.h"

namespace tolvarn {

// Where the report goes: a terminal shows the first senders only, and the
// bars of --by-day fill its width.
struct ReportTarget {
  bool terminal = false;
  int columns = 80;
};

// The entries a run compares now, or nothing (with why) when the number list
// cannot be read.
struct ListNow {
  std::optional<std::unordered_set<std::string>> entries;
  std::string unreadable;
};

// The text of tolvarn --summary: the period, the headers, the faxes
// forwarded and held, the failures and the lines not understood, then the
// senders (or with --by-day the days); with --csv the senders (or the days)
// alone, as RFC 4180 has it.
std::string summaryReport(const LogTally& tally, const SummaryRequest& request, const ListNow& list,
                          const ReportTarget& target);

// The same text handed to `write` in parts as it is made, which a long
// report needs: it is never held whole.
using ReportWriter = std::function<void(std::string_view)>;
void writeSummaryReport(const LogTally& tally, const SummaryRequest& request, const ListNow& list,
                        const ReportTarget& target, const ReportWriter& write);

}  // namespace tolvarn

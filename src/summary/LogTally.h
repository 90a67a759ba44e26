#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "summary/LogDay.h"
#include "summary/SenderTable.h"
#include "summary/SummaryRequest.h"

namespace tolvarn {

struct DayTally {
  std::uint64_t forwarded = 0;
  std::uint64_t held = 0;
};

// What the lines of one or more activity logs add up to. Memory grows with
// the senders and the days, not with the lines.
class LogTally {
 public:
  explicit LogTally(const SummaryRequest& request) : since_(request.since), until_(request.until) {}

  // A file begins: its lines count from 1, and a failure line, which has no
  // date of its own, takes the day of the dated line before it in the file.
  void beginSource(std::string name);
  // One line, without its line end.
  void addLine(std::string_view line);
  void endSource();

  std::uint64_t headers = 0;
  std::uint64_t forwarded = 0;
  std::uint64_t held = 0;
  LogDay firstDay = 0;  // of the period the counted lines cover; 0 when none
  LogDay lastDay = 0;
  // By the failure's lines, joined by " / ".
  std::map<std::string, std::uint64_t> failures;
  SenderTable senders;
  std::map<LogDay, DayTally> days;
  std::uint64_t unknownLines = 0;
  std::string firstUnknownSource;
  std::uint64_t firstUnknownLine = 0;

 private:
  bool counts(LogDay day) const;
  void countDay(LogDay day);
  void countEntry(LogDay day, std::uint32_t time, std::string_view sender, bool held);
  void finishFailure();

  std::optional<LogDay> since_;
  std::optional<LogDay> until_;
  std::string source_;
  std::uint64_t lineNumber_ = 0;
  LogDay sourceDay_ = 0;  // of the last dated line of this file
  std::string failure_;   // the failure being read, until a line that is none of it
  bool failureCounts_ = false;
  // The days' tallies lately counted, by a hash of the day: consecutive
  // entries mostly share their day, and a log of several lines interleaved
  // (or a test's) goes round a few; the map's entries never move.
  struct CachedDay {
    LogDay day = 0;
    DayTally* tally = nullptr;
  };
  static constexpr std::size_t CachedDays = 64;
  DayTally& dayTally(LogDay day);
  std::array<CachedDay, CachedDays> cachedDays_{};
};

}  // namespace tolvarn

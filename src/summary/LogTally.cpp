/*
 * Sorts each line by its kind into totals, counts by day and by sender, and failure texts, leaving
 * out dated entries and failures beyond the optional day bounds. A source is read as beginSource,
 * addLine for each line, then endSource. A failure stays open across lines because hints may still
 * join it; endSource closes the last one, which could otherwise take up a hint from the next
 * source.
 */
#include "summary/LogTally.h"

#include <algorithm>
#include <bit>

#include "summary/LogLine.h"

namespace tolvarn {

void LogTally::beginSource(std::string name) {
  source_ = std::move(name);
  lineNumber_ = 0;
  sourceDay_ = 0;
}

void LogTally::endSource() { finishFailure(); }

bool LogTally::counts(LogDay day) const {
  // A line with no day before it in its file is outside any bound.
  if (day == 0) return !since_ && !until_;
  return (!since_ || day >= *since_) && (!until_ || day <= *until_);
}

void LogTally::countDay(LogDay day) {
  // Zero means no day yet and would win every minimum, so it needs its own test; the maximum does
  // not.
  if (firstDay == 0 || day < firstDay) firstDay = day;
  lastDay = std::max(lastDay, day);
}

DayTally& LogTally::dayTally(LogDay day) {
  // The product wraps at 32 bits and its top six bits pick one of the 64 slots. A day that
  // collides only replaces the pointer; the counts stay in the map.
  CachedDay& cached = cachedDays_[(day * 0x9E3779B1u) >> (32 - std::countr_zero(CachedDays))];
  if (cached.tally == nullptr || cached.day != day) cached = {day, &days[day]};
  return *cached.tally;
}

void LogTally::countEntry(LogDay day, std::uint32_t time, std::string_view sender, bool isHeld) {
  countDay(day);
  (isHeld ? held : forwarded) += 1;
  DayTally& dayCounts = dayTally(day);
  (isHeld ? dayCounts.held : dayCounts.forwarded) += 1;

  SenderTally& tally = senders[sender];
  (isHeld ? tally.held : tally.forwarded) += 1;
  const LogMoment moment = static_cast<LogMoment>(day) * 1000000 + time;
  tally.first = std::min(tally.first, moment);
  tally.last = std::max(tally.last, moment);
}

void LogTally::finishFailure() {
  if (failure_.empty()) return;
  if (failureCounts_) ++failures[failure_];
  failure_.clear();
}

void LogTally::addLine(std::string_view text) {
  ++lineNumber_;
  const LogLine line = readLogLine(text);
  if (line.kind == LogLine::Kind::Hint && !failure_.empty()) {
    failure_ += " / ";
    failure_ += text;
    return;
  }
  finishFailure();
  switch (line.kind) {
    case LogLine::Kind::Header:
      // Set before the bounds are tested, so that a failure after an uncounted line is still
      // judged by that line's day.
      sourceDay_ = line.day;
      if (!counts(line.day)) return;
      countDay(line.day);
      ++headers;
      return;
    case LogLine::Kind::Forwarded:
    case LogLine::Kind::Held:
      sourceDay_ = line.day;
      if (!counts(line.day)) return;
      countEntry(line.day, line.time, line.sender, line.kind == LogLine::Kind::Held);
      return;
    case LogLine::Kind::Failure:
    case LogLine::Kind::Hint:
      failure_ = text;
      failureCounts_ = counts(sourceDay_);
      return;
    case LogLine::Kind::Spacer:
      return;
    case LogLine::Kind::Unknown:
      if (unknownLines++ == 0) {
        firstUnknownSource = source_;
        firstUnknownLine = lineNumber_;
      }
      return;
  }
}

}  // namespace tolvarn

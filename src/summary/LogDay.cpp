/*
 * Reads a day given in either of two notations into its sortable number, and writes day and moment
 * numbers back as text, two decimal digits at a time.
 */
#include "summary/LogDay.h"

namespace tolvarn {

namespace {

// Writes only the last two digits, so callers just divide the lower ones away: for 20261201, day /
// 10000 is 2026 and gives 26.
void appendTwo(std::string& out, std::uint64_t value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::optional<LogDay> dayOfArgument(std::string_view text) {
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const auto year = logday::digits(text, 0, 4);
    const auto month = logday::digits(text, 5, 2);
    const auto day = logday::digits(text, 8, 2);
    if (!year || !month || !day) return std::nullopt;
    return logday::dayOf(*year, *month, *day);
  }
  return dayOfDateText(text);
}

std::string dayText(LogDay day) {
  std::string out;
  appendTwo(out, day / 1000000);
  appendTwo(out, day / 10000);
  out += '-';
  appendTwo(out, day / 100);
  out += '-';
  appendTwo(out, day);
  return out;
}

std::string momentText(LogMoment moment) {
  std::string out = dayText(static_cast<LogDay>(moment / 1000000));
  out += ' ';
  appendTwo(out, moment / 10000);
  out += ':';
  appendTwo(out, moment / 100);
  out += ':';
  appendTwo(out, moment);
  return out;
}

}  // namespace tolvarn

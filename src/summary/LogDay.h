#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarn {

// A day as one number that sorts as days do: year * 10000 + month * 100 + day.
using LogDay = std::uint32_t;
// A moment as the log writes it: the day * 1000000 + hour * 10000 + minute *
// 100 + second (the hour may read 24, as the log's rounding writes it).
using LogMoment = std::uint64_t;

namespace logday {

// The number the digits at `text[at]` to `text[at + count - 1]` make, or
// nothing when one of them is no digit.
inline std::optional<std::uint32_t> digits(std::string_view text, std::size_t at,
                                           std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

inline std::optional<LogDay> dayOf(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return year * 10000 + month * 100 + day;
}

}  // namespace logday

// The day of the log's own date text MM-DD-YYYY, or nothing when the text is
// not one. Inline, as the reading of every entry of a long log takes them.
inline std::optional<LogDay> dayOfDateText(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  const auto month = logday::digits(text, 0, 2);
  const auto day = logday::digits(text, 3, 2);
  const auto year = logday::digits(text, 6, 4);
  if (!month || !day || !year) return std::nullopt;
  return logday::dayOf(*year, *month, *day);
}

// The time of HH:MM:SS as one number, hhmmss, or nothing when the text is
// not one.
inline std::optional<std::uint32_t> timeOfTimeText(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto hour = logday::digits(text, 0, 2);
  const auto minute = logday::digits(text, 3, 2);
  const auto second = logday::digits(text, 6, 2);
  if (!hour || !minute || !second) return std::nullopt;
  return *hour * 10000 + *minute * 100 + *second;
}
// A day the user gives: YYYY-MM-DD or the log's own MM-DD-YYYY.
std::optional<LogDay> dayOfArgument(std::string_view text);

// YYYY-MM-DD, and YYYY-MM-DD HH:MM:SS.
std::string dayText(LogDay day);
std::string momentText(LogMoment moment);

}  // namespace tolvarn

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

// The day of the log's own date text MM-DD-YYYY, or nothing when the text is
// not one.
std::optional<LogDay> dayOfDateText(std::string_view text);
// The time of HH:MM:SS as one number, hhmmss, or nothing when the text is
// not one.
std::optional<std::uint32_t> timeOfTimeText(std::string_view text);
// A day the user gives: YYYY-MM-DD or the log's own MM-DD-YYYY.
std::optional<LogDay> dayOfArgument(std::string_view text);

// YYYY-MM-DD, and YYYY-MM-DD HH:MM:SS.
std::string dayText(LogDay day);
std::string momentText(LogMoment moment);

}  // namespace tolvarn

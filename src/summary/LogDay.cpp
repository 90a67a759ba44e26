/*
 * Converts between date and time text and the packed decimal numbers the summary sorts by. Parsing
 * checks length and separators first, then reads digits at fixed positions; formatting divides the
 * number down and prints two digits at a time. For example, "03-07-2024" becomes 20240307, which
 * prints as "2024-03-07".
 */
#include "summary/LogDay.h"

namespace tolvarn {

namespace {

// The number the digits at `text[at]` to `text[at + count - 1]` make, or
// nothing when one of them is no digit.
std::optional<std::uint32_t> digits(std::string_view text, std::size_t at, std::size_t count) {
  // The caller must have checked the length, as text is indexed without a test here. At most four
  // digits are asked for, so the value cannot overflow.
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

std::optional<LogDay> dayOf(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  // Ranges only; the length of the month is not considered, so 02-31-2024 gives 20240231.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return year * 10000 + month * 100 + day;
}

// Keeps just the last two digits, so callers need not strip higher ones: 202403 appends "03".
void appendTwo(std::string& out, std::uint64_t value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::optional<LogDay> dayOfDateText(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  const auto month = digits(text, 0, 2);
  const auto day = digits(text, 3, 2);
  const auto year = digits(text, 6, 4);
  if (!month || !day || !year) return std::nullopt;
  return dayOf(*year, *month, *day);
}

std::optional<std::uint32_t> timeOfTimeText(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto hour = digits(text, 0, 2);
  const auto minute = digits(text, 3, 2);
  const auto second = digits(text, 6, 2);
  if (!hour || !minute || !second) return std::nullopt;
  // No range check: 24:00:00 gives 240000, which the log may hold.
  return *hour * 10000 + *minute * 100 + *second;
}

std::optional<LogDay> dayOfArgument(std::string_view text) {
  // The dash positions tell the two forms apart; a dash at index 4 cannot occur in a valid
  // MM-DD-YYYY.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    if (!year || !month || !day) return std::nullopt;
    return dayOf(*year, *month, *day);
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

/*
 * Finds the day, ISO week or month a day number belongs to, with its label and its first and last
 * day. Weeks need arithmetic across month and year ends, so weekOf turns the date into a running
 * count of days, steps to Monday, Thursday and Sunday there, and turns the results back into
 * dates. Days and months are worked out on the date's own digits.
 */
#include "summary/Periods.h"

#include <cstdint>

namespace tolvarn {

namespace {

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civilOf(LogDay day) { return {day / 10000, day / 100 % 100, day % 100}; }

LogDay logDayOf(const Civil& civil) {
  return static_cast<LogDay>(civil.year * 10000 + civil.month * 100 + civil.day);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the
// algorithms of the civil calendar by eras of 400 years). A day past the
// month's end, which the log's date text allows, runs into the next month.
std::int64_t daysOf(const Civil& civil) {
  // The year is taken to begin in March, which puts the leap day at its very end; January and
  // February belong to the year before.
  const std::int64_t year = civil.year - (civil.month <= 2 ? 1 : 0);
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t month = civil.month > 2 ? civil.month - 3 : civil.month + 9;
  // The fraction gives the days before a month counted from March: 0 for March, 31 for April (155
  // / 5), 61 for May (308 / 5).
  const std::int64_t dayOfYear = (153 * month + 2) / 5 + civil.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

Civil civilOfDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // The corrections take out the leap days gathered so far, so that the last day of a leap year
  // does not spill into the next year.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t month = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<unsigned>(dayOfYear - (153 * month + 2) / 5 + 1);
  const auto civilMonth = static_cast<unsigned>(month < 10 ? month + 3 : month - 9);
  return {yearOfEra + era * 400 + (civilMonth <= 2 ? 1 : 0), civilMonth, day};
}

// 1 for Monday to 7 for Sunday; 1970-01-01 was a Thursday.
std::int64_t weekdayOf(std::int64_t days) {
  // Day 0 gives 3, and with the 1 added below 4, a Thursday. The remainder is negative for some
  // days before 1970, hence the 7 added back.
  const std::int64_t fromMonday = (days + 3) % 7;
  return (fromMonday < 0 ? fromMonday + 7 : fromMonday) + 1;
}

std::string digits(std::int64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

bool isLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned daysInMonth(const Civil& civil) {
  constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (civil.month == 2 && isLeap(civil.year)) return 29;
  return Days[(civil.month - 1) % 12];
}

Period weekOf(LogDay day) {
  const std::int64_t days = daysOf(civilOf(day));
  const std::int64_t monday = days - (weekdayOf(days) - 1);
  // The ISO year is the year of the week's Thursday; its week 1 holds the
  // year's first Thursday.
  const std::int64_t thursday = monday + 3;
  const std::int64_t isoYear = civilOfDays(thursday).year;
  const std::int64_t january1 = daysOf({isoYear, 1, 1});
  // 2027-01-01 is a Friday: its week's Thursday is 2026-12-31, 364 days after January 1, so 364 /
  // 7 + 1 makes it 2026-W53.
  const std::int64_t week = (thursday - january1) / 7 + 1;
  return {digits(isoYear, 4) + "-W" + digits(week, 2), logDayOf(civilOfDays(monday)),
          logDayOf(civilOfDays(monday + 6))};
}

}  // namespace

Period periodOf(LogDay day, Grouping grouping) {
  switch (grouping) {
    case Grouping::Week:
      return weekOf(day);
    case Grouping::Month: {
      const Civil civil = civilOf(day);
      return {digits(civil.year, 4) + "-" + digits(civil.month, 2),
              logDayOf({civil.year, civil.month, 1}),
              logDayOf({civil.year, civil.month, daysInMonth(civil)})};
    }
    case Grouping::Day:
    // Grouping by senders has no period of its own and gets the single day.
    case Grouping::Senders:
      break;
  }
  return {dayText(day), day, day};
}

}  // namespace tolvarn

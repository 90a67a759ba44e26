/*
 * Reads the bytes of a zone file into a table of transitions and a closing rule, and works out
 * from these the offset from UTC at a given moment. parseZoneFile checks the layout and fills the
 * table, then hands the footer text to parseZoneRule, which consumes it from the front through
 * RuleText. offsetAt searches the table for moments it covers and turns to the rule for later
 * ones, where changeIn places the two yearly changes. The date arithmetic is done in integers on
 * day counts and keeps no state between calls.
 */
#include "dos/posix/ZoneFile.h"

#include <cctype>
#include <cstddef>

namespace tolvarn::dos::posix {

namespace {

constexpr long SecondsPerDay = 86400;

// The caller must have checked that the bytes are there. Flipping the sign bit and subtracting it
// again extends the sign: the four bytes FF FF F1 F0 give -3600.
std::int64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  // Sign-extended from its width.
  const std::uint64_t sign = std::uint64_t{1} << (width * 8 - 1);
  return static_cast<std::int64_t>((value ^ sign) - sign);
}

// The members stand in the order of the header's count fields, which countsAt relies on when it
// fills them by position.
struct Counts {
  std::size_t utLocal, standardWall, leaps, transitions, types, characters;
};

// A header takes 44 bytes: the magic, a version byte and 15 unused bytes, then six counts of four
// bytes from byte 20 on.
std::optional<Counts> countsAt(std::string_view bytes, std::size_t at) {
  if (bytes.size() < at + 44 || bytes.substr(at, 4) != "TZif") return std::nullopt;
  auto count = [&](std::size_t field) {
    // The mask undoes the sign extension, so a count with its top bit set stays a positive number.
    return static_cast<std::size_t>(bigEndian(bytes, at + 20 + 4 * field, 4) & 0xFFFFFFFF);
  };
  return Counts{count(0), count(1), count(2), count(3), count(4), count(5)};
}

// A transition takes its time and a one-byte type index, a type takes six bytes, and a leap second
// its time and a four-byte correction.
std::size_t blockSize(const Counts& c, std::size_t timeWidth) {
  return c.transitions * (timeWidth + 1) + c.types * 6 + c.characters +
         c.leaps * (timeWidth + 4) + c.standardWall + c.utLocal;
}

bool isLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  // Years are counted from March, so the leap day falls at the end of a year and shifts no month
  // after it.
  year -= month <= 2 ? 1 : 0;
  // Division truncates towards zero; taking off 399 first makes it round down for negative years,
  // so year -1 falls in era -1.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const int shiftedMonth = month > 2 ? month - 3 : month + 9;
  // The fraction gives the days before a month counted from March: for April, shifted month 1, it
  // is 155 / 5 = 31.
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int monthLength(std::int64_t year, int month) {
  constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Rounds down where the language rounds towards zero. Moment -1 thus falls on day -1 at second
// 86399, not on day 0 at a negative second.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

CivilTime civilTime(std::int64_t moment) {
  const std::int64_t days = floorDivide(moment, SecondsPerDay);
  const std::int64_t second = moment - days * SecondsPerDay;
  // The inverse of daysFromCivil, by 400-year eras from 0000-03-01.
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = floorDivide(shifted, 146097);
  const std::int64_t dayOfEra = shifted - era * 146097;
  // Taking out the leap days leaves 365 days to each year. On the last day of an era, 146096, this
  // is 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the last term it would give
  // 400.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  CivilTime civil;
  civil.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  civil.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // January and February close the year counted from March, so they belong to the next calendar
  // year.
  civil.year = yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0);
  civil.hour = static_cast<int>(second / 3600);
  civil.minute = static_cast<int>(second / 60 % 60);
  civil.second = static_cast<int>(second % 60);
  return civil;
}

namespace {

// The moment, counted as if local time were UTC, of a rule's change in a year.
std::int64_t changeIn(const DaylightRule& rule, std::int64_t year) {
  std::int64_t day = daysFromCivil(year, 1, 1);
  switch (rule.kind) {
    case DaylightRule::Kind::JulianNoLeap:
      // This form does not count 29 February: day 60 is 1 March in every year, so a leap year adds
      // one from there on.
      day += rule.day - 1 + (isLeapYear(year) && rule.day >= 60 ? 1 : 0);
      break;
    case DaylightRule::Kind::ZeroBasedDay:
      day += rule.day;
      break;
    case DaylightRule::Kind::MonthWeekDay: {
      const std::int64_t first = daysFromCivil(year, rule.month, 1);
      // 1970-01-01 was a Thursday.
      const int weekday = static_cast<int>(((first + 4) % 7 + 7) % 7);
      // Counted from 0. For M10.5.0 in 2024, 1 October is a Tuesday, so this is 5 + 28 = 33; the
      // loop takes it back to 26, which is 27 October.
      int dayOfMonth = (rule.day - weekday + 7) % 7 + 7 * (rule.week - 1);
      while (dayOfMonth >= monthLength(year, rule.month)) dayOfMonth -= 7;
      day = first + dayOfMonth;
      break;
    }
  }
  // The time may be negative or longer than a day, which moves the change to another date.
  return day * SecondsPerDay + rule.seconds;
}

// The text still to read of a rule, taken from the front.
class RuleText {
 public:
  explicit RuleText(std::string_view text) : rest_(text) {}

  bool done() const { return rest_.empty(); }
  // Consumes the character only on a match, so callers can try one form after another.
  bool take(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  bool nextIsTime() const {
    return !rest_.empty() &&
           (std::isdigit(static_cast<unsigned char>(rest_.front())) || rest_.front() == '+' ||
            rest_.front() == '-');
  }

  // Skips a zone name without keeping it: either a non-empty text in angle brackets, or at least
  // three letters.
  bool name() {
    if (take('<')) {
      const std::size_t close = rest_.find('>');
      if (close == std::string_view::npos || close == 0) return false;
      rest_.remove_prefix(close + 1);
      return true;
    }
    std::size_t length = 0;
    while (length < rest_.size() && std::isalpha(static_cast<unsigned char>(rest_[length]))) {
      ++length;
    }
    if (length < 3) return false;
    rest_.remove_prefix(length);
    return true;
  }

  // Reads four digits at most, so the value cannot overflow; a fifth digit stays in the text for
  // the next step to meet.
  std::optional<long> number(long highest) {
    std::size_t length = 0;
    long value = 0;
    while (length < rest_.size() && std::isdigit(static_cast<unsigned char>(rest_[length])) &&
           length < 4) {
      value = value * 10 + (rest_[length] - '0');
      ++length;
    }
    if (length == 0 || value > highest) return std::nullopt;
    rest_.remove_prefix(length);
    return value;
  }

  // [+|-]hh[:mm[:ss]], in seconds.
  std::optional<long> time(long highestHour) {
    // The sign is read once and covers the minutes and seconds too: -1:30 is -5400.
    const long sign = take('-') ? -1 : (take('+'), 1);
    auto hours = number(highestHour);
    if (!hours) return std::nullopt;
    long seconds = *hours * 3600;
    if (take(':')) {
      auto minutes = number(59);
      if (!minutes) return std::nullopt;
      seconds += *minutes * 60;
      if (take(':')) {
        auto rest = number(59);
        if (!rest) return std::nullopt;
        seconds += *rest;
      }
    }
    return sign * seconds;
  }

  std::optional<DaylightRule> change() {
    DaylightRule rule;
    if (take('J')) {
      rule.kind = DaylightRule::Kind::JulianNoLeap;
      auto day = number(365);
      if (!day || *day < 1) return std::nullopt;
      rule.day = static_cast<int>(*day);
    } else if (take('M')) {
      rule.kind = DaylightRule::Kind::MonthWeekDay;
      auto month = number(12);
      if (!month || *month < 1 || !take('.')) return std::nullopt;
      auto week = number(5);
      if (!week || *week < 1 || !take('.')) return std::nullopt;
      auto day = number(6);
      if (!day) return std::nullopt;
      rule.month = static_cast<int>(*month);
      rule.week = static_cast<int>(*week);
      rule.day = static_cast<int>(*day);
    } else {
      rule.kind = DaylightRule::Kind::ZeroBasedDay;
      auto day = number(365);
      if (!day) return std::nullopt;
      rule.day = static_cast<int>(*day);
    }
    if (take('/')) {
      // A change may lie up to 167 hours either side of midnight, plus minutes and seconds;
      // without a slash the default of 7200 stands.
      auto seconds = time(167);
      if (!seconds) return std::nullopt;
      rule.seconds = *seconds;
    }
    return rule;
  }

 private:
  std::string_view rest_;
};

}  // namespace

std::optional<ZoneRule> parseZoneRule(std::string_view text) {
  RuleText rule(text);
  ZoneRule zone;
  if (!rule.name()) return std::nullopt;
  // For CET-1 this is -3600, which becomes an offset of 3600 east.
  auto standard = rule.time(24);
  if (!standard) return std::nullopt;
  // The form counts west of UTC.
  zone.standardOffset = -*standard;
  if (rule.done()) return zone;
  if (!rule.name()) return std::nullopt;
  zone.daylight = true;
  // Daylight time is one hour ahead of standard time unless the text gives an offset of its own.
  zone.daylightOffset = zone.standardOffset + 3600;
  if (rule.nextIsTime()) {
    auto daylight = rule.time(24);
    if (!daylight) return std::nullopt;
    zone.daylightOffset = -*daylight;
  }
  // Without its dates the C library takes a default of its own.
  if (!rule.take(',')) return std::nullopt;
  auto start = rule.change();
  if (!start || !rule.take(',')) return std::nullopt;
  auto end = rule.change();
  // Text left over after the second change refuses the whole rule.
  if (!end || !rule.done()) return std::nullopt;
  zone.start = *start;
  zone.end = *end;
  return zone;
}

std::optional<Zone> parseZoneFile(std::string_view bytes) {
  const auto first = countsAt(bytes, 0);
  if (!first || bytes[4] < '2') return std::nullopt;
  // The first block has four-byte times and is only measured, to find the second header; the data
  // is read from the second block, with its eight-byte times.
  const std::size_t second = 44 + blockSize(*first, 4);
  const auto counts = countsAt(bytes, second);
  // At least one type must exist, because the offset before the first transition is taken from
  // one.
  if (!counts || counts->leaps != 0 || counts->types == 0) return std::nullopt;
  const std::size_t block = second + 44;
  const std::size_t footer = block + blockSize(*counts, 8);
  // The footer comes after the whole block, so this check also covers the reads of transitions,
  // indices and types below.
  if (bytes.size() < footer + 2 || bytes[footer] != '\n') return std::nullopt;
  const std::size_t footerEnd = bytes.find('\n', footer + 1);
  if (footerEnd == std::string_view::npos) return std::nullopt;

  // The block begins with all the times, then one type index for each, then the types.
  const std::size_t indices = block + counts->transitions * 8;
  const std::size_t types = indices + counts->transitions;
  auto offsetOf = [&](std::size_t type) {
    return static_cast<long>(bigEndian(bytes, types + 6 * type, 4));
  };
  // The daylight flag follows the four bytes of the type's offset.
  auto daylightOf = [&](std::size_t type) { return bytes[types + 6 * type + 4] != 0; };

  Zone zone;
  for (std::size_t i = 0; i < counts->transitions; ++i) {
    const auto type = static_cast<std::size_t>(static_cast<unsigned char>(bytes[indices + i]));
    // Must come before offsetOf, which does not check its index.
    if (type >= counts->types) return std::nullopt;
    zone.transitions.push_back(bigEndian(bytes, block + 8 * i, 8));
    zone.offsets.push_back(offsetOf(type));
  }
  // Before the first transition: the first type that is no daylight time.
  std::size_t early = 0;
  while (early < counts->types && daylightOf(early)) ++early;
  zone.before = offsetOf(early == counts->types ? 0 : early);
  zone.last = zone.offsets.empty() ? zone.before : zone.offsets.back();

  const std::string_view footerText = bytes.substr(footer + 1, footerEnd - footer - 1);
  // An empty footer leaves the zone without a rule, while one that cannot be parsed refuses the
  // file.
  if (!footerText.empty()) {
    zone.rule = parseZoneRule(footerText);
    if (!zone.rule) return std::nullopt;
  }
  return zone;
}

long offsetAt(const Zone& zone, std::int64_t moment) {
  if (zone.transitions.empty() || moment < zone.transitions.front()) return zone.before;
  // Without a rule, moments after the last transition are searched too and end at its offset.
  if (moment < zone.transitions.back() || !zone.rule) {
    // Throughout the search the transition at low is at or before the moment, and high is the
    // table's end or a later transition.
    std::size_t low = 0;
    std::size_t high = zone.transitions.size();
    // The last transition at or before the moment.
    while (high - low > 1) {
      const std::size_t middle = (low + high) / 2;
      if (zone.transitions[middle] <= moment) {
        low = middle;
      } else {
        high = middle;
      }
    }
    return zone.offsets[low];
  }
  const ZoneRule& rule = *zone.rule;
  if (!rule.daylight) return rule.standardOffset;
  // The year of the moment in UTC decides which changes count.
  std::int64_t days = floorDivide(moment, SecondsPerDay);
  // An estimate from the 146097 days of 400 years; the two loops correct it to the exact year.
  std::int64_t year = 1970 + floorDivide(days * 400, 146097);
  while (daysFromCivil(year + 1, 1, 1) <= days) ++year;
  while (daysFromCivil(year, 1, 1) > days) --year;
  // Each change is given in the local time in force before it, so the start takes off the standard
  // offset and the end the daylight one. With CET-1CEST,M3.5.0,M10.5.0/3, 02:00 and 03:00 local
  // both become 01:00 UTC.
  const std::int64_t start = changeIn(rule.start, year) - rule.standardOffset;
  const std::int64_t end = changeIn(rule.end, year) - rule.daylightOffset;
  // Where the start is later in the year than the end, as in southern zones, daylight time runs
  // across the new year. The start itself counts as daylight time, the end no longer does.
  const bool daylight =
      start > end ? (moment < end || moment >= start) : (moment >= start && moment < end);
  return daylight ? rule.daylightOffset : rule.standardOffset;
}

}  // namespace tolvarn::dos::posix

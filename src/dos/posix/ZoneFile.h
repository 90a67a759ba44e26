#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvarn::dos::posix {

// The rule of a zone's daylight saving time, as the POSIX TZ form gives it.
struct DaylightRule {
  enum class Kind { JulianNoLeap, ZeroBasedDay, MonthWeekDay };
  Kind kind = Kind::MonthWeekDay;
  int day = 0;      // Jn: 1-365; n: 0-365; Mm.w.d: the weekday, 0 Sunday
  int week = 0;     // Mm.w.d: 1-5, 5 the last
  int month = 0;    // Mm.w.d: 1-12
  long seconds = 7200;  // the local time of day of the change
};

// A POSIX TZ form such as CET-1CEST,M3.5.0,M10.5.0/3: offsets east of UTC.
struct ZoneRule {
  long standardOffset = 0;
  bool daylight = false;
  long daylightOffset = 0;
  DaylightRule start;
  DaylightRule end;
};

// What a zone file (the host's TZif form) says of the offset from UTC at
// each moment: its transitions, then the rule that follows the last one.
struct Zone {
  std::vector<std::int64_t> transitions;  // ascending, in seconds since 1970 UTC
  std::vector<long> offsets;              // the offset from each transition on
  long before = 0;                        // the offset before the first transition
  std::optional<ZoneRule> rule;           // after the last transition
  long last = 0;                          // after it, when there is no rule
};

// The zone of a zone file of version 2 or later, or nothing when the bytes
// are no such file, or one with leap seconds, or with a rule this reader does
// not know: the C library converts then.
std::optional<Zone> parseZoneFile(std::string_view bytes);
std::optional<ZoneRule> parseZoneRule(std::string_view text);

// The offset east of UTC, in seconds, at a moment.
long offsetAt(const Zone& zone, std::int64_t moment);

struct CivilTime {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
// The date and time of day of seconds counted from 1970-01-01 00:00.
CivilTime civilTime(std::int64_t moment);

}  // namespace tolvarn::dos::posix

// The zone reader against the C library: for every zone file of the host's
// time zone database, at moments across a century and at each change of
// offset, the local date and time are the same to the second.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dos/posix/ZoneFile.h"

namespace tolvarn::dos::posix {
namespace {

constexpr const char* ZoneDirectory = "/usr/share/zoneinfo";

// Opened as binary so that no byte is changed. A file that cannot be opened gives an empty string,
// which the parser refuses.
std::string contentOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// TZ as it was, put back at the end.
class ZoneVariable {
 public:
  ZoneVariable() {
    const char* value = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer hold after setenv. An empty optional
    // means that TZ was not set, which is different from set to nothing.
    if (value != nullptr) saved_ = value;
  }
  ~ZoneVariable() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The library keeps the zone it last read, so it must be told to look at TZ again after the
    // restoring.
    tzset();
  }
  void set(const std::string& value) {
    setenv("TZ", value.c_str(), 1);
    // localtime_r is not required to look at TZ itself, so the new value is loaded here.
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// Empty when the two agree at the moment; else what each says.
std::string disagreement(const Zone& zone, std::time_t moment) {
  std::tm library{};
  localtime_r(&moment, &library);
  // The offset is added to the moment first, and the sum is then split as if it were UTC. An
  // offset of 3600 at moment 0 gives 01:00:00 on 1 January 1970.
  const CivilTime ours = civilTime(moment + offsetAt(zone, moment));
  // The library counts years from 1900 and months from 0, so both are shifted before the
  // comparison.
  if (ours.year == library.tm_year + 1900 && ours.month == library.tm_mon + 1 &&
      ours.day == library.tm_mday && ours.hour == library.tm_hour &&
      ours.minute == library.tm_min && ours.second == library.tm_sec) {
    return {};
  }
  char text[160];
  std::snprintf(text, sizeof text, "at %lld: %lld-%02d-%02d %02d:%02d:%02d, library %04d-%02d-%02d %02d:%02d:%02d",
                static_cast<long long>(moment), static_cast<long long>(ours.year), ours.month,
                ours.day, ours.hour, ours.minute, ours.second, library.tm_year + 1900,
                library.tm_mon + 1, library.tm_mday, library.tm_hour, library.tm_min,
                library.tm_sec);
  return text;
}

TEST(ZoneFile, EveryZoneOfTheHostGivesTheLocalTimeTheLibraryGives) {
  if (!std::filesystem::is_directory(ZoneDirectory)) GTEST_SKIP() << "no " << ZoneDirectory;
  ZoneVariable variable;
  int zones = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ZoneDirectory)) {
    // Files under right count leap seconds, which the parser does not accept.
    if (!entry.is_regular_file() || entry.path().string().find("/right/") != std::string::npos) {
      continue;
    }
    const std::optional<Zone> zone = parseZoneFile(contentOf(entry.path()));
    // The directory also holds files that are not zones; they are passed over and not counted.
    if (!zone) continue;
    ++zones;
    // The leading colon with a full path makes the library read this very file, so both sides work
    // from the same data.
    variable.set(":" + entry.path().string());
    std::vector<std::time_t> moments;
    // 1900 to 2100, every ten days and a bit, so that every hour of the day
    // comes round.
    for (std::time_t moment = -2208988800; moment < 4102444800; moment += 10 * 86400 + 3607) {
      moments.push_back(moment);
    }
    for (const std::int64_t change : zone->transitions) {
      // The second before a change must still have the old offset and the change itself the new
      // one, so an error of one second shows up.
      for (std::int64_t near : {change - 1, change, change + 1}) moments.push_back(near);
    }
    // The rule's changes from 2026 to 2060, each found to the second.
    constexpr std::time_t Step = 4 * 86400;
    for (std::time_t from = 1767225600; from < 2871763200; from += Step) {
      // Equal offsets at both ends are taken to mean that nothing changed in these four days.
      if (offsetAt(*zone, from) == offsetAt(*zone, from + Step)) continue;
      std::time_t before = from;
      std::time_t after = from + Step;
      // Halves the interval while before keeps the old offset and after the new one. The 345600
      // seconds come down to 1 in at most 19 rounds, leaving the last second of the old offset and
      // the first of the new.
      while (after - before > 1) {
        const std::time_t middle = before + (after - before) / 2;
        (offsetAt(*zone, middle) == offsetAt(*zone, before) ? before : after) = middle;
      }
      for (std::time_t near : {before, after, after + 1}) moments.push_back(near);
    }
    for (const std::time_t moment : moments) {
      const std::string differs = disagreement(*zone, moment);
      ASSERT_EQ(differs, "") << entry.path();
    }
  }
  // Guards against a test that passes because the parser refused nearly every file.
  EXPECT_GT(zones, 300);
}

TEST(ZoneFile, ARuleOfThePosixFormIsReadWithItsOffsetsAndDates) {
  const std::optional<ZoneRule> central = parseZoneRule("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(central);
  // The POSIX form counts hours west of Greenwich as positive, so -1 means one hour east, 3600
  // seconds.
  EXPECT_EQ(central->standardOffset, 3600);
  EXPECT_TRUE(central->daylight);
  // CEST has no offset of its own, so it is one hour ahead of standard time: 3600 + 3600.
  EXPECT_EQ(central->daylightOffset, 7200);
  EXPECT_EQ(central->start.month, 3);
  // Week 5 stands for the last such weekday of the month, even when there are only four.
  EXPECT_EQ(central->start.week, 5);
  // Without a time after the date the change comes at 02:00, hence 7200; the end has /3 and so
  // 10800.
  EXPECT_EQ(central->start.seconds, 7200);
  EXPECT_EQ(central->end.seconds, 3 * 3600);

  // The brackets let a name hold signs and digits. The offset is the 3 after them, not the -03
  // inside.
  const std::optional<ZoneRule> quoted = parseZoneRule("<-03>3");
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->standardOffset, -3 * 3600);
  EXPECT_FALSE(quoted->daylight);

  const std::optional<ZoneRule> explicitDaylight = parseZoneRule("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0");
  ASSERT_TRUE(explicitDaylight);
  EXPECT_EQ(explicitDaylight->standardOffset, 10 * 3600 + 1800);
  // Daylight time has its own offset here, only half an hour ahead, so the usual hour must not be
  // added.
  EXPECT_EQ(explicitDaylight->daylightOffset, 11 * 3600);

  // All year daylight time, with hours past the day.
  const std::optional<ZoneRule> always = parseZoneRule("EST5EDT,0/0,J365/25");
  ASSERT_TRUE(always);
  EXPECT_EQ(always->end.kind, DaylightRule::Kind::JulianNoLeap);
  // Hour 25 of 31 December is 01:00 on 1 January in daylight time, the same moment as midnight in
  // standard time, so daylight time has no gap.
  EXPECT_EQ(always->end.seconds, 25 * 3600);
}

// What the library would read its own way is left to it.
TEST(ZoneFile, WhatThisReaderDoesNotKnowIsNoZone) {
  // In turn: nothing, no offset, no dates, no end date, a month 13, text left over after the rule,
  // and a bracket never closed.
  for (const char* rule : {"", "CET", "CET-1CEST", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0",
                           "CET-1CEST,M3.5.0,M10.5.0/3x", "<CET-1"}) {
    EXPECT_FALSE(parseZoneRule(rule)) << rule;
  }
  EXPECT_FALSE(parseZoneFile(""));
  // The right first bytes are not enough; the lengths and data after them must hold up too.
  EXPECT_FALSE(parseZoneFile("TZif2 and then nothing at all of what it should hold"));
  const std::filesystem::path leapSeconds = std::string(ZoneDirectory) + "/right/UTC";
  if (std::filesystem::exists(leapSeconds)) {
    EXPECT_FALSE(parseZoneFile(contentOf(leapSeconds)));
  }
}

TEST(ZoneFile, CivilTimeCountsFromTheStartOf1970) {
  struct Case {
    std::int64_t moment;
    CivilTime civil;
  };
  // Moment -1 needs rounding down, not towards zero, to land in 1969. The year 2000 has a 29
  // February because 400 divides it; 2100 has none, so one second leads from 28 February to 1
  // March.
  for (const Case& c : {Case{0, {1970, 1, 1, 0, 0, 0}}, Case{-1, {1969, 12, 31, 23, 59, 59}},
                        Case{951782400, {2000, 2, 29, 0, 0, 0}},
                        Case{4107542399, {2100, 2, 28, 23, 59, 59}},
                        Case{4107542400, {2100, 3, 1, 0, 0, 0}}}) {
    const CivilTime got = civilTime(c.moment);
    EXPECT_EQ(got.year, c.civil.year) << c.moment;
    EXPECT_EQ(got.month, c.civil.month) << c.moment;
    EXPECT_EQ(got.day, c.civil.day) << c.moment;
    EXPECT_EQ(got.hour, c.civil.hour) << c.moment;
    EXPECT_EQ(got.minute, c.civil.minute) << c.moment;
    EXPECT_EQ(got.second, c.civil.second) << c.moment;
  }
}

}  // namespace
}  // namespace tolvarn::dos::posix

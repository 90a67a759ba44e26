/*
 * Checks the texts that dateText and timeText make from a clock whose date and times the test
 * fixes. The tables pair a reading with its expected text, and each row runs as a test of its own.
 * The single tests after them cover what a row cannot show: how the two texts agree at midnight,
 * and that successive calls read the clock again.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/FixedClock.h"
#include "system/ClockStrings.h"

namespace tolvarn {
namespace {

// A test name made of the text's digits.
std::string testName(const std::string& text) {
  // Googletest takes only letters, digits and underscores here: "03-01-1995" becomes At03_01_1995.
  std::string name = "At";
  for (char c : text) name += c >= '0' && c <= '9' ? c : '_';
  return name;
}

struct DateCase {
  dos::Date date;
  std::string text;
};

// Googletest finds this by the argument's namespace and prints the text in failure messages.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.text; }

class DateTextTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateTextTest, MonthDayYear) {
  test::FixedClock clock;
  clock.today = GetParam().date;
  EXPECT_EQ(dateText(clock), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Dates, DateTextTest,
                         testing::Values(DateCase{{1995, 3, 1}, "03-01-1995"},
                                         DateCase{{1995, 3, 14}, "03-14-1995"},
                                         DateCase{{2000, 1, 1}, "01-01-2000"},
                                         DateCase{{2016, 12, 31}, "12-31-2016"},
                                         DateCase{{1980, 1, 1}, "01-01-1980"},
                                         DateCase{{2099, 12, 31}, "12-31-2099"},
                                         // Past the DOS clock the year keeps its century.
                                         DateCase{{2100, 1, 1}, "01-01-2100"},
                                         DateCase{{2345, 6, 7}, "06-07-2345"}),
                         [](const auto& info) { return testName(info.param.text); });

struct TimeCase {
  dos::Time time;
  std::string text;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.text; }

class TimeTextTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, RoundedToTheNearestSecond) {
  test::FixedClock clock;
  clock.moments = {GetParam().time};
  EXPECT_EQ(timeText(clock), GetParam().text);
}

// The rows sit on both sides of the half second: 9:05:07 with 49 hundredths stays 09:05:07, with
// 50 it becomes 09:05:08. The carry runs on through minutes and hours, and at the day's end it
// gives 24:00:00 rather than wrapping to zero.
INSTANTIATE_TEST_SUITE_P(Times, TimeTextTest,
                         testing::Values(TimeCase{{9, 26, 53, 0}, "09:26:53"},
                                         TimeCase{{9, 5, 7, 49}, "09:05:07"},
                                         TimeCase{{9, 5, 7, 50}, "09:05:08"},
                                         TimeCase{{9, 5, 59, 50}, "09:06:00"},
                                         TimeCase{{9, 59, 59, 50}, "10:00:00"},
                                         TimeCase{{23, 59, 59, 49}, "23:59:59"},
                                         TimeCase{{23, 59, 59, 50}, "24:00:00"},
                                         TimeCase{{23, 59, 59, 99}, "24:00:00"},
                                         TimeCase{{0, 0, 0, 0}, "00:00:00"},
                                         TimeCase{{0, 0, 0, 49}, "00:00:00"},
                                         TimeCase{{13, 7, 0, 0}, "13:07:00"}),
                         [](const auto& info) {
                           // The name comes from the reading because texts repeat: 50 and 99
                           // hundredths after 23:59:59 both give "24:00:00", and googletest
                           // rejects duplicate names.
                           const dos::Time& t = info.param.time;
                           return testName(std::to_string(t.hour) + "_" + std::to_string(t.minute) +
                                           "_" + std::to_string(t.second) + "_" +
                                           std::to_string(t.hundredths));
                         });

// Rounding up at the day's end must not move the date, so "24:00:00" still belongs to the 14th.
TEST(ClockStrings, TheHourReachesTwentyFourWhileTheDateStays) {
  test::FixedClock clock;
  clock.today = {1995, 3, 14};
  clock.moments = {dos::Time{23, 59, 59, 75}};
  EXPECT_EQ(timeText(clock), "24:00:00");
  EXPECT_EQ(dateText(clock), "03-14-1995");
}

// The two moments are a second apart, so a text kept from the first call would fail the second
// check.
TEST(ClockStrings, EachTextIsItsOwnReading) {
  test::FixedClock clock;
  clock.moments = {dos::Time{10, 0, 0, 0}, dos::Time{10, 0, 1, 0}};
  EXPECT_EQ(timeText(clock), "10:00:00");
  EXPECT_EQ(timeText(clock), "10:00:01");
}

}  // namespace
}  // namespace tolvarn

// The periods of --by-week and --by-month: ISO 8601 weeks at the turns of
// the years, months of every length, and over two centuries of days the
// weeks running Monday to Sunday, numbered from the week of 4 January.

#include <gtest/gtest.h>

#include <string>

#include "summary/Periods.h"

namespace tolvarn {
namespace {

struct Case {
  LogDay day;
  Grouping grouping;
  std::string label;
  LogDay first;
  LogDay last;
};

class PeriodCases : public ::testing::TestWithParam<Case> {};

TEST_P(PeriodCases, HaveTheirLabelAndDays) {
  const Period period = periodOf(GetParam().day, GetParam().grouping);
  EXPECT_EQ(period.label, GetParam().label);
  EXPECT_EQ(period.first, GetParam().first);
  EXPECT_EQ(period.last, GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Periods, PeriodCases,
                         ::testing::Values(
                             // 2026 has 53 weeks; its last runs into 2027.
                             Case{20261228, Grouping::Week, "2026-W53", 20261228, 20270103},
                             Case{20270103, Grouping::Week, "2026-W53", 20261228, 20270103},
                             Case{20270104, Grouping::Week, "2027-W01", 20270104, 20270110},
                             // 1 January 2026 is a Thursday: week 1 begins in 2025.
                             Case{20260101, Grouping::Week, "2026-W01", 20251229, 20260104},
                             Case{20251229, Grouping::Week, "2026-W01", 20251229, 20260104},
                             Case{20210103, Grouping::Week, "2020-W53", 20201228, 20210103},
                             Case{20000229, Grouping::Week, "2000-W09", 20000228, 20000305},
                             Case{20260215, Grouping::Month, "2026-02", 20260201, 20260228},
                             Case{20240215, Grouping::Month, "2024-02", 20240201, 20240229},
                             Case{21000210, Grouping::Month, "2100-02", 21000201, 21000228},
                             Case{20261231, Grouping::Month, "2026-12", 20261201, 20261231},
                             Case{20261231, Grouping::Day, "2026-12-31", 20261231, 20261231},
                             // A week's Sunday and the Monday after it.
                             Case{20260104, Grouping::Week, "2026-W01", 20251229, 20260104},
                             Case{20260105, Grouping::Week, "2026-W02", 20260105, 20260111},
                             // 1 January 2025 is a Wednesday: its week 1 begins in 2024.
                             Case{20241230, Grouping::Week, "2025-W01", 20241230, 20250105},
                             Case{20241229, Grouping::Week, "2024-W52", 20241223, 20241229},
                             // A day past its month's end, as the log's date allows,
                             // is in its month, and in the week it runs into.
                             Case{20260231, Grouping::Month, "2026-02", 20260201, 20260228},
                             Case{20260231, Grouping::Week, "2026-W10", 20260302, 20260308},
                             Case{20270101, Grouping::Month, "2027-01", 20270101, 20270131},
                             Case{20000210, Grouping::Month, "2000-02", 20000201, 20000229},
                             Case{19000215, Grouping::Month, "1900-02", 19000201, 19000228},
                             Case{20260430, Grouping::Month, "2026-04", 20260401, 20260430}));

// The number the digits of a label make (the DOS build's tests have no
// strtol behind std::stoi).
int numberOf(const std::string& digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

LogDay next(LogDay day) {
  for (LogDay candidate = day + 1;; ++candidate) {
    const LogDay d = candidate % 100;
    const LogDay m = candidate / 100 % 100;
    if (m > 12) {
      candidate = (candidate / 10000 + 1) * 10000 + 100;
      continue;
    }
    if (d == 0 || m == 0) continue;
    if (periodOf(candidate, Grouping::Month).last >= candidate) return candidate;
    candidate = candidate / 100 * 100 + 100;
  }
}

TEST(Periods, WeeksRunMondayToSundayNumberedFromTheWeekOfTheFourthOfJanuary) {
  LogDay day = 19000101;  // a Monday
  Period week = periodOf(day, Grouping::Week);
  ASSERT_EQ(week.label, "1900-W01");
  int dayOfWeek = 0;
  for (; day < 21010101; day = next(day), dayOfWeek = (dayOfWeek + 1) % 7) {
    const Period period = periodOf(day, Grouping::Week);
    SCOPED_TRACE(std::to_string(day));
    ASSERT_LE(period.first, day);
    ASSERT_GE(period.last, day);
    if (dayOfWeek == 0) {
      ASSERT_EQ(period.first, day);
      // A new week: the next number, or week 1 when it holds 4 January.
      const LogDay fourth = (period.last / 10000) * 10000 + 104;
      const bool first = period.first <= fourth && fourth <= period.last;
      if (day != 19000101) {
        const int number = numberOf(period.label.substr(6));
        const int before = numberOf(week.label.substr(6));
        ASSERT_EQ(number, first ? 1 : before + 1) << period.label << " after " << week.label;
      }
      ASSERT_EQ(period.label.substr(0, 4),
                std::to_string(first ? period.last / 10000 : numberOf(week.label.substr(0, 4))));
      week = period;
    } else {
      ASSERT_EQ(period.label, week.label);
    }
  }
}

}  // namespace
}  // namespace tolvarn

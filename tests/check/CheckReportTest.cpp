// The setup checker's report: the order of its parts, the fix under each
// finding, the verdict line and exit code, and the short lists of numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/CheckReport.h"

namespace tolvarn {
namespace {

// The parts are added out of order, the decision first, to show that the text groups them by kind.
// The two places keep the order in which they were added, though findings came before them.
TEST(CheckReport, PlacesThenFindingsThenDecisionsThenTheVerdict) {
  CheckReport report;
  report.decision("a run would forward the fax");
  report.note("the list is empty");
  report.place("number list: C:\\NUMBERS.TXT");
  report.warning("the list ends in a blank", "remove the blank");
  report.place("activity log: C:\\TOLVARN.LOG");
  EXPECT_EQ(report.text(),
            "number list: C:\\NUMBERS.TXT\n"
            "activity log: C:\\TOLVARN.LOG\n"
            "note: the list is empty\n"
            "warning: the list ends in a blank\n"
            "  fix: remove the blank\n"
            "a run would forward the fax\n"
            "result: a run would decide, but something looks wrong\n");
}

// A note alone leaves the exit code at 0, a warning makes it 1, and an error makes it 3 whatever
// stands beside it.
TEST(CheckReport, TheWorstFindingDecidesTheVerdict) {
  const struct {
    const char* name;
    bool note, warning, error;
    const char* verdict;
    int exitCode;
  } cases[] = {
      {"nothing", false, false, false, "result: nothing looks wrong\n", 0},
      {"a note alone", true, false, false, "result: nothing looks wrong\n", 0},
      {"a warning", true, true, false, "result: a run would decide, but something looks wrong\n",
       1},
      {"an error", false, false, true, "result: a run would fail\n", 3},
      {"an error beside a warning", true, true, true, "result: a run would fail\n", 3},
  };
  for (const auto& c : cases) {
    // Findings add up in a report, so each row needs a new one; an earlier error would otherwise
    // decide the rows after it.
    CheckReport report;
    if (c.note) report.note("n");
    if (c.warning) report.warning("w", "fix w");
    if (c.error) report.error("e", "fix e");
    EXPECT_EQ(exitCodeOf(report.status()), c.exitCode) << c.name;
    const std::string text = report.text();
    // Only the end is compared, because the findings are written before the verdict.
    EXPECT_TRUE(text.ends_with(c.verdict)) << c.name << ": " << text;
  }
}

// An empty fix means there is none. The whole text is compared, so a bare "fix:" line would fail
// the test.
TEST(CheckReport, AFindingWithoutAFixHasNoFixLine) {
  CheckReport report;
  report.error("the disk is gone", "");
  EXPECT_EQ(report.text(), "error: the disk is gone\nresult: a run would fail\n");
}

// Up to five numbers are written out with "and" before the last. From six on, the first five are
// shown and the rest counted: nine numbers end in "and 4 more".
TEST(CheckReport, ListsShowFiveNumbersAndCountTheRest) {
  const struct {
    std::vector<std::size_t> numbers;
    const char* shown;
  } cases[] = {
      {{}, ""},
      {{3}, "3"},
      {{3, 7}, "3 and 7"},
      {{3, 7, 9, 12}, "3, 7, 9 and 12"},
      {{1, 2, 3, 4, 5}, "1, 2, 3, 4 and 5"},
      {{1, 2, 3, 4, 5, 6}, "1, 2, 3, 4, 5 and 1 more"},
      {{3, 7, 9, 12, 15, 20, 21, 22, 23}, "3, 7, 9, 12, 15 and 4 more"},
  };
  for (const auto& c : cases) EXPECT_EQ(listOf(c.numbers), c.shown);
}

}  // namespace
}  // namespace tolvarn

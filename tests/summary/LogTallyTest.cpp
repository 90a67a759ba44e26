// What the lines of one or more logs add up to: the entries by sender and by
// day, the headers, the failures with their hints, the lines not understood
// and where the first of them stands, and the bounds of --since and --until.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "summary/LogTally.h"

namespace tolvarn {
namespace {

std::string entry(const std::string& time, const std::string& date, const std::string& sender,
                  bool held = false) {
  return "Fax received at " + time + " on " + date + " from " + sender +
         (held ? " was not forwarded" : " was forwarded");
}

std::string header(const std::string& date, const std::string& time) {
  return "**** TOLVARN LOG Created on " + date + " at " + time + " ****";
}

void tallySource(LogTally& tally, const std::string& name, const std::vector<std::string>& lines) {
  tally.beginSource(name);
  for (const std::string& line : lines) tally.addLine(line);
  tally.endSource();
}

LogTally tallyOf(const std::vector<std::string>& lines, SummaryRequest request = {}) {
  LogTally tally(request);
  tallySource(tally, "TOLVARN.LOG", lines);
  return tally;
}

const SenderTally* senderOf(const LogTally& tally, std::string_view id) {
  for (const SenderEntry* entry : tally.senders.entries()) {
    if (entry->id() == id) return &entry->tally;
  }
  return nullptr;
}

TEST(LogTally, CountsEntriesBySenderAndByDay) {
  const LogTally tally = tallyOf({
      header("12-20-2026", "08:00:01"),
      " ",
      entry("08:05:10", "12-20-2026", "+46705550123"),
      entry("09:00:00", "12-20-2026", "+46705550123", true),
      entry("23:59:59", "12-21-2026", "4711"),
      entry("00:00:01", "12-22-2026", "+46705550123"),
  });
  EXPECT_EQ(tally.headers, 1u);
  EXPECT_EQ(tally.forwarded, 3u);
  EXPECT_EQ(tally.held, 1u);
  EXPECT_EQ(tally.firstDay, 20261220u);
  EXPECT_EQ(tally.lastDay, 20261222u);
  EXPECT_EQ(tally.unknownLines, 0u);
  ASSERT_EQ(tally.senders.size(), 2u);
  const SenderTally* often = senderOf(tally, "+46705550123");
  ASSERT_NE(often, nullptr);
  EXPECT_EQ(often->forwarded, 2u);
  EXPECT_EQ(often->held, 1u);
  EXPECT_EQ(often->first, 20261220080510u);
  EXPECT_EQ(often->last, 20261222000001u);
  ASSERT_EQ(tally.days.size(), 3u);
  EXPECT_EQ(tally.days.at(20261220).forwarded, 1u);
  EXPECT_EQ(tally.days.at(20261220).held, 1u);
  EXPECT_EQ(tally.days.at(20261221).forwarded, 1u);
  EXPECT_EQ(tally.days.at(20261222).forwarded, 1u);
}

// The log is appended to in the order of the runs, but a clock set back or
// logs given out of order must not change the first and last moments.
TEST(LogTally, FirstAndLastMomentsAreTheEarliestAndTheLatest) {
  const LogTally tally = tallyOf({
      entry("10:00:00", "01-02-2027", "1"),
      entry("23:00:00", "12-31-2026", "1"),
      entry("09:00:00", "01-02-2027", "1"),
      entry("11:00:00", "01-02-2027", "1"),
  });
  const SenderTally* sender = senderOf(tally, "1");
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->first, 20261231230000u);
  EXPECT_EQ(sender->last, 20270102110000u);
  EXPECT_EQ(tally.firstDay, 20261231u);
  EXPECT_EQ(tally.lastDay, 20270102u);
}

// A header alone gives the period its days; the spacer is nothing.
TEST(LogTally, AHeaderCountsItsDay) {
  const LogTally tally = tallyOf({header("03-01-2026", "00:00:00"), " "});
  EXPECT_EQ(tally.headers, 1u);
  EXPECT_EQ(tally.firstDay, 20260301u);
  EXPECT_EQ(tally.lastDay, 20260301u);
  EXPECT_TRUE(tally.days.empty());
  EXPECT_EQ(tally.unknownLines, 0u);
}

TEST(LogTally, AFailureTakesItsHintsAlong) {
  const LogTally tally = tallyOf({
      entry("08:00:00", "12-20-2026", "1"),
      "File Not Found ERROR.....Check configuration file",
      "Check path and file name of your FAXIN log",
      "File Not Found ERROR.....Check configuration file",
      "Check path and file name of number data file",
      "Disk Full......Free some disk space",
      "File Not Found ERROR.....Check configuration file",
      "Check path and file name of your FAXIN log",
  });
  EXPECT_EQ(tally.failures.size(), 3u);
  EXPECT_EQ(tally.failures.at("File Not Found ERROR.....Check configuration file / "
                              "Check path and file name of your FAXIN log"),
            2u);
  EXPECT_EQ(tally.failures.at("File Not Found ERROR.....Check configuration file / "
                              "Check path and file name of number data file"),
            1u);
  EXPECT_EQ(tally.failures.at("Disk Full......Free some disk space"), 1u);
  EXPECT_EQ(tally.unknownLines, 0u);
}

// A hint with no failure before it is a failure of its own; a line between
// a failure and a hint parts them.
TEST(LogTally, AHintAloneIsAFailureOfItsOwn) {
  const LogTally tally = tallyOf({
      "Check path and file name of number data file",
      "Out of Memory ERROR",
      "",
      "Check path and file name of your FAXIN log",
  });
  EXPECT_EQ(tally.failures.size(), 3u);
  EXPECT_EQ(tally.failures.count("Check path and file name of number data file"), 1u);
  EXPECT_EQ(tally.failures.count("Out of Memory ERROR"), 1u);
  EXPECT_EQ(tally.failures.count("Check path and file name of your FAXIN log"), 1u);
  EXPECT_EQ(tally.unknownLines, 1u);
  EXPECT_EQ(tally.firstUnknownLine, 3u);
}

// A failure at the end of one file is finished there: the next file's first
// hint does not join it.
TEST(LogTally, AFailureEndsWithItsFile) {
  LogTally tally(SummaryRequest{});
  tallySource(tally, "TOLVARN.LOG.1", {"Out of Memory ERROR"});
  tallySource(tally, "TOLVARN.LOG", {"Check path and file name of your FAXIN log"});
  EXPECT_EQ(tally.failures.size(), 2u);
  EXPECT_EQ(tally.failures.count("Out of Memory ERROR"), 1u);
  EXPECT_EQ(tally.failures.count("Check path and file name of your FAXIN log"), 1u);
}

// The first line not understood is named by its file and its line number in
// that file, whatever came before it in other files.
TEST(LogTally, TheFirstLineNotUnderstoodIsNamedByFileAndLine) {
  LogTally tally(SummaryRequest{});
  tallySource(tally, "TOLVARN.LOG.1", {header("12-01-2026", "08:00:00"), " ",
                                       entry("08:00:01", "12-01-2026", "1")});
  tallySource(tally, "-", {entry("08:00:01", "12-02-2026", "1"), " ", "garbage",
                           entry("08:00:01", "12-02-2026", "1234567890123"), "garbage"});
  EXPECT_EQ(tally.unknownLines, 3u);
  EXPECT_EQ(tally.firstUnknownSource, "-");
  EXPECT_EQ(tally.firstUnknownLine, 3u);
  EXPECT_EQ(tally.forwarded, 2u);
}

struct BoundsCase {
  const char* name;
  std::optional<LogDay> since;
  std::optional<LogDay> until;
  std::uint64_t forwarded;
  std::uint64_t headers;
  std::uint64_t failures;
  LogDay firstDay;
  LogDay lastDay;
};

class TallyBounds : public ::testing::TestWithParam<BoundsCase> {};

// A log across a year's end; the failure after each entry takes that
// entry's day, the one before any dated line counts only without bounds.
TEST_P(TallyBounds, CountOnlyTheDaysWithin) {
  SummaryRequest request;
  request.since = GetParam().since;
  request.until = GetParam().until;
  const LogTally tally = tallyOf(
      {
          "Out of Memory ERROR",
          header("12-30-2026", "08:00:00"),
          entry("10:00:00", "12-30-2026", "1"),
          "Disk Full......Free some disk space",
          entry("23:59:59", "12-31-2026", "1"),
          "Disk Full......Free some disk space",
          header("01-01-2027", "00:00:00"),
          entry("00:00:00", "01-01-2027", "1"),
          "Disk Full......Free some disk space",
      },
      request);
  EXPECT_EQ(tally.forwarded, GetParam().forwarded);
  EXPECT_EQ(tally.headers, GetParam().headers);
  std::uint64_t failures = 0;
  for (const auto& [text, times] : tally.failures) failures += times;
  EXPECT_EQ(failures, GetParam().failures);
  EXPECT_EQ(tally.firstDay, GetParam().firstDay);
  EXPECT_EQ(tally.lastDay, GetParam().lastDay);
  EXPECT_EQ(tally.days.size(), GetParam().forwarded);
  EXPECT_EQ(tally.senders.size(), GetParam().forwarded == 0 ? 0u : 1u);
}

const BoundsCase BoundsCases[] = {
    {"NoBounds", std::nullopt, std::nullopt, 3, 2, 4, 20261230, 20270101},
    {"SinceIsInclusive", 20261231, std::nullopt, 2, 1, 2, 20261231, 20270101},
    {"UntilIsInclusive", std::nullopt, 20261231, 2, 1, 2, 20261230, 20261231},
    {"OneDay", 20261231, 20261231, 1, 0, 1, 20261231, 20261231},
    {"TheNewYearAlone", 20270101, 20270101, 1, 1, 1, 20270101, 20270101},
    {"NoDayWithin", 20270102, std::nullopt, 0, 0, 0, 0, 0},
    {"BoundsCrossed", 20270101, 20261230, 0, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Summary, TallyBounds, ::testing::ValuesIn(BoundsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure takes the day of the dated line before it in its own file: a
// new file has none until its first dated line.
TEST(LogTally, AFailureHasNoDayFromTheFileBefore) {
  SummaryRequest request;
  request.since = 20261201;
  LogTally tally(request);
  tallySource(tally, "TOLVARN.LOG.1", {entry("10:00:00", "12-20-2026", "1")});
  tallySource(tally, "TOLVARN.LOG", {"Out of Memory ERROR"});
  EXPECT_TRUE(tally.failures.empty());
  EXPECT_EQ(tally.forwarded, 1u);
}

// Lines of days far apart, more than the tally keeps at hand, and coming
// back to each: every day keeps its own counts.
TEST(LogTally, ManyDaysInTurnKeepTheirCounts) {
  LogTally tally(SummaryRequest{});
  tally.beginSource("TOLVARN.LOG");
  for (int round = 0; round < 3; ++round) {
    for (int year = 2000; year < 2100; ++year) {
      for (int month = 1; month <= 12; month += 11) {
        tally.addLine(entry("10:00:00",
                            (month < 10 ? "0" : "") + std::to_string(month) + "-15-" +
                                std::to_string(year),
                            "1", round == 1));
      }
    }
  }
  tally.endSource();
  ASSERT_EQ(tally.days.size(), 200u);
  for (const auto& [day, counts] : tally.days) {
    EXPECT_EQ(counts.forwarded, 2u) << day;
    EXPECT_EQ(counts.held, 1u) << day;
  }
  EXPECT_EQ(tally.firstDay, 20000115u);
  EXPECT_EQ(tally.lastDay, 20991215u);
}

}  // namespace
}  // namespace tolvarn

// The report made from a tally: the CSV's guard against cells a spreadsheet
// would run as formulas, its quoting, the senders' order, what the list
// says of each, and the cut a terminal gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "summary/SummaryReport.h"

namespace tolvarn {
namespace {

std::string forwardedFrom(const std::string& sender, const std::string& time = "10:00:00") {
  return "Fax received at " + time + " on 12-01-2026 from " + sender + " was forwarded";
}

LogTally tallyOf(const std::vector<std::string>& lines) {
  LogTally tally(SummaryRequest{});
  tally.beginSource("TOLVARN.LOG");
  for (const std::string& line : lines) tally.addLine(line);
  tally.endSource();
  return tally;
}

std::string csvOf(const LogTally& tally, const ListNow& list = {}) {
  SummaryRequest request;
  request.csv = true;
  return summaryReport(tally, request, list, ReportTarget{});
}

struct CellCase {
  const char* name;
  std::string id;
  std::string cell;  // as the CSV writes it
};

class CsvCells : public ::testing::TestWithParam<CellCase> {};

// A sender id comes from a remote fax machine: a cell that would read as a
// formula gets a leading "'", a phone number keeps its form.
TEST_P(CsvCells, AreGuardedAndQuoted) {
  const std::string report = csvOf(tallyOf({forwardedFrom(GetParam().id)}));
  EXPECT_EQ(report,
            "sender,forwarded,held,first_seen,last_seen,on_list\r\n" + GetParam().cell +
                ",1,0,2026-12-01 10:00:00,2026-12-01 10:00:00,\r\n");
}

const CellCase CellCases[] = {
    {"PhoneNumber", "+46705550123", "+46705550123"},
    {"PhoneNumberWithBlanksAndDashes", "+46 70-555 1", "+46 70-555 1"},
    {"Digits", "4711", "4711"},
    {"DashBetweenDigits", "12-34", "12-34"},
    {"Formula", "=1+2", "'=1+2"},
    {"FormulaCall", "=HYPERLINK()", "'=HYPERLINK()"},
    {"DashFirst", "-4670", "'-4670"},
    {"TwoDashes", "+46--70", "'+46--70"},
    {"DashLast", "+4670-", "'+4670-"},
    {"PlusAlone", "+", "'+"},
    {"PlusAndBlanks", "+ ", "\"'+ \""},
    {"PlusWithALetter", "+46a", "'+46a"},
    {"At", "@SUM(A1)", "'@SUM(A1)"},
    {"Tab", "\t=1", "'\t=1"},
    {"CarriageReturnFirst", "\r=1", "\"'\r=1\""},
    {"FormulaWithAComma", "-1,2", "\"'-1,2\""},
    {"BlankFirst", " =1", "\" =1\""},
    {"Comma", "12,34", "\"12,34\""},
    {"Quotes", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"CarriageReturnInside", "a\rb", "\"a\rb\""},
    {"BlankLast", "4711 ", "\"4711 \""},
    {"Empty", "", ""},
    {"Letters", "ACME FAX", "ACME FAX"},
};

INSTANTIATE_TEST_SUITE_P(Summary, CsvCells, ::testing::ValuesIn(CellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Most faxes first; of two alike, the smaller id first. The list says yes
// or no, and nothing in the CSV when it could not be read.
TEST(SummaryReport, SendersInOrderWithWhatTheListSays) {
  const LogTally tally = tallyOf({forwardedFrom("B"), forwardedFrom("C"), forwardedFrom("C"),
                                  forwardedFrom("A"), forwardedFrom("A", "11:00:00")});
  ListNow list;
  list.entries.emplace();
  list.entries->insert("A");
  EXPECT_EQ(csvOf(tally, list),
            "sender,forwarded,held,first_seen,last_seen,on_list\r\n"
            "A,2,0,2026-12-01 10:00:00,2026-12-01 11:00:00,yes\r\n"
            "C,2,0,2026-12-01 10:00:00,2026-12-01 10:00:00,no\r\n"
            "B,1,0,2026-12-01 10:00:00,2026-12-01 10:00:00,no\r\n");
  ListNow unreadable;
  unreadable.unreadable = "error 53";
  EXPECT_EQ(csvOf(tally, unreadable),
            "sender,forwarded,held,first_seen,last_seen,on_list\r\n"
            "A,2,0,2026-12-01 10:00:00,2026-12-01 11:00:00,\r\n"
            "C,2,0,2026-12-01 10:00:00,2026-12-01 10:00:00,\r\n"
            "B,1,0,2026-12-01 10:00:00,2026-12-01 10:00:00,\r\n");
}

// A terminal shows the first twenty senders and says how many more there
// are; anything else gets them all.
TEST(SummaryReport, ATerminalGetsTheFirstTwentySenders) {
  std::vector<std::string> lines;
  for (int i = 0; i < 25; ++i) {
    for (int times = 0; times < 25 - i; ++times) {
      lines.push_back(forwardedFrom("+4670" + std::to_string(100 + i)));
    }
  }
  const LogTally tally = tallyOf(lines);
  const std::string shown =
      summaryReport(tally, SummaryRequest{}, ListNow{}, ReportTarget{true, 80});
  EXPECT_NE(shown.find("+4670119 "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("+4670120 "), std::string::npos) << shown;
  EXPECT_NE(shown.find("and 5 senders more (all of them when standard output is no terminal, or "
                       "with --csv)\n"),
            std::string::npos)
      << shown;
  const std::string all = summaryReport(tally, SummaryRequest{}, ListNow{}, ReportTarget{});
  EXPECT_NE(all.find("+4670124 "), std::string::npos);
  EXPECT_EQ(all.find("more ("), std::string::npos);
}

// A week or a month that --since or --until cuts is marked partial; the
// days are counted into the ISO week they fall in, over the turn of a year.
TEST(SummaryReport, PeriodsCutByTheBoundsArePartial) {
  SummaryRequest request;
  request.csv = true;
  request.since = 20261222;
  request.until = 20270105;
  LogTally tally(request);
  tally.beginSource("TOLVARN.LOG");
  for (const char* date : {"12-21-2026", "12-22-2026", "12-28-2026", "01-03-2027", "01-04-2027",
                           "01-05-2027", "01-06-2027"}) {
    tally.addLine("Fax received at 10:00:00 on " + std::string(date) + " from 1 was forwarded");
  }
  tally.endSource();
  request.grouping = Grouping::Week;
  EXPECT_EQ(summaryReport(tally, request, ListNow{}, ReportTarget{}),
            "week,forwarded,held,partial\r\n"
            "2026-W52,1,0,yes\r\n"
            "2026-W53,2,0,no\r\n"
            "2027-W01,2,0,yes\r\n");
  request.grouping = Grouping::Month;
  EXPECT_EQ(summaryReport(tally, request, ListNow{}, ReportTarget{}),
            "month,forwarded,held,partial\r\n"
            "2026-12,2,0,yes\r\n"
            "2027-01,3,0,yes\r\n");
  request.grouping = Grouping::Day;
  EXPECT_EQ(summaryReport(tally, request, ListNow{}, ReportTarget{}),
            "day,forwarded,held\r\n"
            "2026-12-22,1,0\r\n"
            "2026-12-28,1,0\r\n"
            "2027-01-03,1,0\r\n"
            "2027-01-04,1,0\r\n"
            "2027-01-05,1,0\r\n");
}

// The bars of --by-day fill the terminal's width: past it, the most faxes
// of a day take the room there is and a day of one fax still shows a mark;
// a terminal narrower than 40 columns is drawn as one of 40.
TEST(SummaryReport, BarsAreScaledToTheTerminalsWidth) {
  std::vector<std::string> lines;
  for (int i = 0; i < 14; ++i) lines.push_back(forwardedFrom("1"));
  for (int i = 0; i < 6; ++i) {
    lines.push_back("Fax received at 10:00:00 on 12-01-2026 from 2 was not forwarded");
  }
  lines.push_back("Fax received at 10:00:00 on 12-02-2026 from 1 was forwarded");
  const LogTally tally = tallyOf(lines);
  SummaryRequest byDay;
  byDay.grouping = Grouping::Day;
  const auto barsOn = [&](int columns) {
    const std::string report = summaryReport(tally, byDay, ListNow{}, ReportTarget{true, columns});
    return report.substr(report.find("\n\n") + 1);
  };
  const std::string narrow =
      "\nby day, 2026-12-01 to 2026-12-02\n"
      "scale: 7 marks for 20 faxes\n"
      "day         forwarded     held  = forwarded, # held\n"
      "2026-12-01         14        6  ====##\n"
      "2026-12-02          1        0  =\n";
  EXPECT_EQ(barsOn(40), narrow);
  EXPECT_EQ(barsOn(20), narrow);
  EXPECT_EQ(barsOn(0), narrow);
  EXPECT_EQ(barsOn(80),
            "\nby day, 2026-12-01 to 2026-12-02\n"
            "scale: one mark a fax\n"
            "day         forwarded     held  = forwarded, # held\n"
            "2026-12-01         14        6  ==============######\n"
            "2026-12-02          1        0  =\n");
}

// The parts handed out join to the report, none of them empty, however
// many senders there are.
TEST(SummaryReport, PartsJoinToTheWholeReport) {
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) lines.push_back(forwardedFrom("+4670" + std::to_string(i)));
  const LogTally tally = tallyOf(lines);
  std::string joined;
  std::size_t parts = 0;
  writeSummaryReport(tally, SummaryRequest{}, ListNow{}, ReportTarget{},
                     [&](std::string_view part) {
                       EXPECT_FALSE(part.empty());
                       joined += part;
                       ++parts;
                     });
  EXPECT_GT(parts, 1u);
  EXPECT_EQ(joined, summaryReport(tally, SummaryRequest{}, ListNow{}, ReportTarget{}));
}

}  // namespace
}  // namespace tolvarn

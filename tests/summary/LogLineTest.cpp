// One line of the activity log read back by its texts: the entries, the
// header and its spacer, the error trap's lines, and every near miss of
// them, which counts as a line not understood.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "summary/LogLine.h"

namespace tolvarn {
namespace {

using Kind = LogLine::Kind;

struct LineCase {
  const char* name;
  std::string line;  // without its line end
  Kind kind;
  LogDay day;
  std::uint32_t time;
  std::string sender;
};

class LogLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLines, AreReadAsTheLogWritesThem) {
  const LineCase& expected = GetParam();
  const LogLine line = readLogLine(expected.line);
  EXPECT_EQ(static_cast<int>(line.kind), static_cast<int>(expected.kind));
  EXPECT_EQ(line.day, expected.day);
  EXPECT_EQ(line.time, expected.time);
  EXPECT_EQ(std::string(line.sender), expected.sender);
}

const std::string Entry = "Fax received at 08:05:10 on 12-20-2026 from ";

const LineCase LineCases[] = {
    {"Forwarded", Entry + "+46705550123 was forwarded", Kind::Forwarded, 20261220, 80510,
     "+46705550123"},
    {"Held", Entry + "+46705550123 was not forwarded", Kind::Held, 20261220, 80510,
     "+46705550123"},
    {"EmptySender", Entry + " was not forwarded", Kind::Held, 20261220, 80510, ""},
    {"SenderOfBlanks", Entry + "    was forwarded", Kind::Forwarded, 20261220, 80510, "   "},
    {"ShortSender", Entry + "1 was forwarded", Kind::Forwarded, 20261220, 80510, "1"},
    // The ending is read from the end: an id may itself end in " was not".
    {"SenderEndingInWasNot", Entry + "ABC was not was forwarded", Kind::Forwarded, 20261220,
     80510, "ABC was not"},
    // Bytes of any value stand in an id as the fax machine sent them.
    {"SenderWithZeros", Entry + std::string("12\0\0 5", 6) + " was forwarded", Kind::Forwarded,
     20261220, 80510, std::string("12\0\0 5", 6)},
    {"SenderWithACarriageReturn", Entry + "12\r34 was not forwarded", Kind::Held, 20261220, 80510,
     "12\r34"},
    {"SenderOfTwelveColumns", Entry + "123456789012 was forwarded", Kind::Forwarded, 20261220,
     80510, "123456789012"},
    {"SenderOfThirteenColumns", Entry + "1234567890123 was forwarded", Kind::Unknown, 0, 0, ""},
    // The log's rounding may write hour 24.
    {"HourTwentyFour", "Fax received at 24:00:00 on 12-31-2026 from 1 was forwarded",
     Kind::Forwarded, 20261231, 240000, "1"},
    {"FirstDayOfTheYear", "Fax received at 00:00:00 on 01-01-2027 from 1 was forwarded",
     Kind::Forwarded, 20270101, 0, "1"},
    // A day past the month's end is what the date text allows.
    {"DayPastTheMonthsEnd", "Fax received at 10:00:00 on 02-31-2026 from 1 was forwarded",
     Kind::Forwarded, 20260231, 100000, "1"},
    {"MonthZero", "Fax received at 10:00:00 on 00-10-2026 from 1 was forwarded", Kind::Unknown, 0,
     0, ""},
    {"MonthThirteen", "Fax received at 10:00:00 on 13-10-2026 from 1 was forwarded", Kind::Unknown,
     0, 0, ""},
    {"DayZero", "Fax received at 10:00:00 on 12-00-2026 from 1 was forwarded", Kind::Unknown, 0, 0,
     ""},
    {"DayThirtyTwo", "Fax received at 10:00:00 on 12-32-2026 from 1 was forwarded", Kind::Unknown,
     0, 0, ""},
    {"HourOfOneDigit", "Fax received at 8:05:10 on 12-20-2026 from 1 was forwarded", Kind::Unknown,
     0, 0, ""},
    {"DateWithSlashes", "Fax received at 08:05:10 on 12/20/2026 from 1 was forwarded",
     Kind::Unknown, 0, 0, ""},
    {"YearWithALetter", "Fax received at 08:05:10 on 12-20-202x from 1 was forwarded",
     Kind::Unknown, 0, 0, ""},
    // Bytes beside the digits ('/', ':' and ';' beside '0' and '9') are none.
    {"ColonForADigit", "Fax received at 08:0::10 on 12-20-2026 from 1 was forwarded",
     Kind::Unknown, 0, 0, ""},
    {"SlashForADigit", "Fax received at 08:05:10 on 12-2/-2026 from 1 was forwarded",
     Kind::Unknown, 0, 0, ""},
    {"ZeroForADigit", std::string("Fax received at 08:05:10 on 12-2\0-2026 from 1 was forwarded",
                                  59),
     Kind::Unknown, 0, 0, ""},
    {"LowerCaseOpening", "fax received at 08:05:10 on 12-20-2026 from 1 was forwarded",
     Kind::Unknown, 0, 0, ""},
    {"OtherEnding", Entry + "1 was sent", Kind::Unknown, 0, 0, ""},
    {"EndingWithTwoBlanks", Entry + "1 was  forwarded", Kind::Unknown, 0, 0, ""},
    {"EndingMisspelt", Entry + "1 was nut forwarded", Kind::Unknown, 0, 0, ""},
    {"EndingWithoutItsBlank", Entry + "1was forwarded", Kind::Unknown, 0, 0, ""},
    // A line whose CR LF lost its LF ends in the CR.
    {"EntryEndingInACarriageReturn", Entry + "1 was forwarded\r", Kind::Unknown, 0, 0, ""},
    // Two entries run together by a CR without its LF: the id would be
    // longer than its columns.
    {"TwoEntriesJoinedByACarriageReturn",
     Entry + "1 was forwarded\r" + Entry + "2 was forwarded", Kind::Unknown, 0, 0, ""},
    // A line torn off where the disk filled, at every place of its fixed part.
    {"TornInTheTime", "Fax received at 08:0", Kind::Unknown, 0, 0, ""},
    {"TornInTheDate", "Fax received at 08:05:10 on 12-2", Kind::Unknown, 0, 0, ""},
    {"TornAfterFrom", Entry, Kind::Unknown, 0, 0, ""},
    {"TornInTheEnding", Entry + "+46705550123 was forw", Kind::Unknown, 0, 0, ""},
    {"TornInTheOpening", "Fax recei", Kind::Unknown, 0, 0, ""},
    {"Header", "**** TOLVARN LOG Created on 12-20-2026 at 08:00:01 ****", Kind::Header, 20261220,
     80001, ""},
    {"HeaderWithThreeStars", "**** TOLVARN LOG Created on 12-20-2026 at 08:00:01 ***",
     Kind::Unknown, 0, 0, ""},
    {"HeaderWithABadMonth", "**** TOLVARN LOG Created on 13-20-2026 at 08:00:01 ****",
     Kind::Unknown, 0, 0, ""},
    {"HeaderTorn", "**** TOLVARN LOG Created on 12-20-2026 at 08:0", Kind::Unknown, 0, 0, ""},
    {"HeaderWithATrailingBlank", "**** TOLVARN LOG Created on 12-20-2026 at 08:00:01 **** ",
     Kind::Unknown, 0, 0, ""},
    {"Spacer", " ", Kind::Spacer, 0, 0, ""},
    {"TwoBlanks", "  ", Kind::Unknown, 0, 0, ""},
    {"Empty", "", Kind::Unknown, 0, 0, ""},
    {"Zeros", std::string(40, '\0'), Kind::Unknown, 0, 0, ""},
    {"EndOfFileByte", "\x1a", Kind::Unknown, 0, 0, ""},
    {"FileNotFound", "File Not Found ERROR.....Check configuration file", Kind::Failure, 0, 0, ""},
    {"OutOfMemory", "Out of Memory ERROR", Kind::Failure, 0, 0, ""},
    {"DiskFull", "Disk Full......Free some disk space", Kind::Failure, 0, 0, ""},
    {"FaxLogHint", "Check path and file name of your FAXIN log", Kind::Hint, 0, 0, ""},
    {"ListHint", "Check path and file name of number data file", Kind::Hint, 0, 0, ""},
    {"FailureWithATrailingBlank", "Out of Memory ERROR ", Kind::Unknown, 0, 0, ""},
    {"FailureInCapitals", "OUT OF MEMORY ERROR", Kind::Unknown, 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Summary, LogLines, ::testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sender is a view into the line itself, not a copy.
TEST(LogLine, TheSenderLiesInTheLine) {
  const std::string line = Entry + "4711 was forwarded";
  const LogLine read = readLogLine(line);
  ASSERT_EQ(static_cast<int>(read.kind), static_cast<int>(Kind::Forwarded));
  EXPECT_EQ(read.sender.data(), line.data() + Entry.size());
}

// An entry cut at every length is never taken for one, and a read never
// reaches past the line's end (the sanitizers see each cut in a buffer of
// its own size).
TEST(LogLine, EveryCutOfAnEntryIsNotUnderstood) {
  const std::string whole = Entry + "+46705550123 was not forwarded";
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const std::unique_ptr<char[]> cut(new char[length]);
    std::memcpy(cut.get(), whole.data(), length);
    const LogLine line = readLogLine(std::string_view(cut.get(), length));
    EXPECT_EQ(static_cast<int>(line.kind), static_cast<int>(Kind::Unknown)) << "length " << length;
  }
}

}  // namespace
}  // namespace tolvarn

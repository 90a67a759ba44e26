// tolvarn --summary on a real activity log: several headers, failures with
// their hints, senders with blanks, a comma and a quote in their ids, a line
// from elsewhere and a torn last line; its exact output, its CSV read back by
// Python's csv module, rotated logs given as files and on standard input, a
// reader that goes away early, a standard output that fills up and an
// address space too small for the tally.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/CapturedRun.h"
#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"
#include "support/TestHost.h"
#include "support/TreeSnapshot.h"

namespace tolvarn::test {
namespace {

// Runs the program with --summary on logs written to scratch directories and compares exit code,
// standard output and standard error with exact text. Log text is built with dosLines or
// manySenders and written to a directory, where runCaptured starts the program directly and
// runProgram starts a shell for the tests that need a pipe, a redirection or a mount. FixtureLog,
// writeSetup and the two expected heads serve several tests, so a changed fixture line shifts
// counts, line numbers and sender rows in more than one place. The expected exit code is 0 for a
// summary, also when its reader leaves early, and 3 when an input cannot be read or the output
// cannot be written.
std::string dosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string FixtureLog =
    dosLines({
        "**** TOLVARN LOG Created on 12-20-2026 at 08:00:01 ****",
        " ",
        "Fax received at 08:05:10 on 12-20-2026 from +46705550123 was forwarded",
        "Fax received at 09:10:00 on 12-20-2026 from +46087654321 was not forwarded",
        "File Not Found ERROR.....Check configuration file",
        "Check path and file name of your FAXIN log",
        "Fax received at 10:00:00 on 12-21-2026 from  was forwarded",
        "Fax received at 10:30:00 on 12-21-2026 from   4711       was not forwarded",
        "Disk Full......Free some disk space",
        "hello from an editor",
        "**** TOLVARN LOG Created on 12-22-2026 at 07:00:00 ****",
        " ",
        "File Not Found ERROR.....Check configuration file",
        "Check path and file name of your FAXIN log",
        "Fax received at 07:01:00 on 12-22-2026 from +46705550123 was forwarded",
        "Fax received at 07:02:00 on 12-22-2026 from 12,34 was forwarded",
        "Fax received at 07:03:00 on 12-22-2026 from say \"hi\" was forwarded",
        "File Not Found ERROR.....Check configuration file",
        "Check path and file name of your FAXIN log",
        "Check path and file name of number data file",
        "Fax received at 23:59:59 on 12-23-2026 from +46087654321 was not forwarded",
        "Out of Memory ERROR",
        "Fax received at 24:00:00 on 12-23-2026 from +46087654321 was not forwarded",
    }) +
    "Fax received at 11:0";

void writeSetup(const ScratchDir& dir) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", "+46087654321\r\n\"  4711      \"\r\nEOF\r\n");
  dir.write("TOLVARN.LOG", FixtureLog);
}

const std::string FullHead =
    "period: 2026-12-20 to 2026-12-23\n"
    "log started anew: 2 times\n"
    "forwarded: 5 faxes\n"
    "held: 4 faxes\n"
    "failures: 5\n"
    "        2  File Not Found ERROR.....Check configuration file / Check path and file name "
    "of your FAXIN log\n"
    "        1  Disk Full......Free some disk space\n"
    "        1  File Not Found ERROR.....Check configuration file / Check path and file name "
    "of your FAXIN log / Check path and file name of number data file\n"
    "        1  Out of Memory ERROR\n"
    "lines not understood: 2, the first of them line 10 of C:\\TOLVARN.LOG\n";

// Opens with a line end, which makes the blank line between the counts and the table.
const std::string SendersHead =
    "\nsender          forwarded     held  first seen           last seen            on the "
    "list\n";

struct Summary {
  // Becomes part of the test's name, so it must be unique in the suite and hold only letters and
  // digits.
  const char* name;
  std::vector<std::string> arguments;
  std::string output;
};

class SummaryOfTheFixture : public ::testing::TestWithParam<Summary> {};

TEST_P(SummaryOfTheFixture, PrintsItExactlyAndTouchesNothing) {
  ScratchDir dir;
  writeSetup(dir);
  // Taken after the setup and before the run, so that a file the summary creates, changes or
  // removes makes the comparison at the end fail.
  const auto before = treeSnapshot(dir.path());

  std::vector<std::string> arguments{"--summary"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const CapturedRun run = runCaptured(arguments, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, GetParam().output);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Summaries, SummaryOfTheFixture,
    ::testing::Values(
        Summary{"Whole",
                {},
                FullHead + SendersHead +
                    "+46087654321            0        3  2026-12-20 09:10:00  2026-12-23 "
                    "24:00:00  yes\n"
                    "+46705550123            2        0  2026-12-20 08:05:10  2026-12-22 "
                    "07:01:00  no\n"
                    "\"\"                      1        0  2026-12-21 10:00:00  2026-12-21 "
                    "10:00:00  no\n"
                    "\"  4711      \"          0        1  2026-12-21 10:30:00  2026-12-21 "
                    "10:30:00  yes\n"
                    "12,34                   1        0  2026-12-22 07:02:00  2026-12-22 "
                    "07:02:00  no\n"
                    "say \"hi\"                1        0  2026-12-22 07:03:00  2026-12-22 "
                    "07:03:00  no\n"},
        // Both bounds count, in either form; a failure takes the day of
        // the dated line before it; the lines not understood count always.
        Summary{"ByDayBetween",
                {"--since", "2026-12-21", "--until", "12-22-2026", "--by-day"},
                "period: 2026-12-21 to 2026-12-22\n"
                "log started anew: 1 time\n"
                "forwarded: 4 faxes\n"
                "held: 1 fax\n"
                "failures: 3\n"
                "        1  Disk Full......Free some disk space\n"
                "        1  File Not Found ERROR.....Check configuration file / Check path and "
                "file name of your FAXIN log\n"
                "        1  File Not Found ERROR.....Check configuration file / Check path and "
                "file name of your FAXIN log / Check path and file name of number data file\n"
                "lines not understood: 2, the first of them line 10 of C:\\TOLVARN.LOG\n"
                "\n"
                "by day, 2026-12-21 to 2026-12-22\n"
                   "scale: one mark a fax\n"
                "day         forwarded     held  = forwarded, # held\n"
                "2026-12-21          1        1  =#\n"
                "2026-12-22          3        0  ===\n"},
        Summary{"NothingInTheBounds",
                {"--since", "2027-01-01"},
                "period: none, no dated line\n"
                "log started anew: 0 times\n"
                "forwarded: 0 faxes\n"
                "held: 0 faxes\n"
                "failures: 0\n"
                "lines not understood: 2, the first of them line 10 of C:\\TOLVARN.LOG\n" +
                    SendersHead},
        Summary{"CsvOfTheDays",
                {"--csv", "--by-day"},
                "day,forwarded,held\r\n"
                "2026-12-20,1,1\r\n"
                "2026-12-21,1,1\r\n"
                "2026-12-22,3,0\r\n"
                "2026-12-23,0,2\r\n"}),
    [](const ::testing::TestParamInfo<Summary>& info) { return std::string(info.param.name); });

// A log over the turn of 2026, which has 53 ISO weeks: 1 to 4 faxes a day
// from 2026-12-20 to 2027-01-13, the odd ones held.
std::string yearEndLog() {
  std::string log;
  const char* const days[] = {"12-20-2026", "12-21-2026", "12-22-2026", "12-23-2026", "12-24-2026",
                              "12-25-2026", "12-26-2026", "12-27-2026", "12-28-2026", "12-29-2026",
                              "12-30-2026", "12-31-2026", "01-01-2027", "01-02-2027", "01-03-2027",
                              "01-04-2027", "01-05-2027", "01-06-2027", "01-07-2027", "01-08-2027",
                              "01-09-2027", "01-10-2027", "01-11-2027", "01-12-2027", "01-13-2027"};
  int i = 0;
  for (const char* day : days) {
    for (int k = 0; k <= i % 4; ++k) {
      log += std::string("Fax received at 10:00:00 on ") + day + " from +4670" +
             std::to_string(k) + (k % 2 == 0 ? " was forwarded\r\n" : " was not forwarded\r\n");
    }
    ++i;
  }
  return log;
}

struct PeriodView {
  const char* name;
  std::vector<std::string> arguments;
  std::string tail;  // the report after the head
};

class PeriodViews : public ::testing::TestWithParam<PeriodView> {};

TEST_P(PeriodViews, SayThePeriodAndTheScaleAndMarkWhatTheBoundsCut) {
  ScratchDir dir;
  dir.write("year.log", yearEndLog());
  std::vector<std::string> arguments{"--summary"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  arguments.push_back("year.log");

  const CapturedRun run = runCaptured(arguments, dir.path());

  EXPECT_EQ(run.exitCode, 0) << run.error;
  const std::size_t tail = GetParam().tail.front() == '\n' ? run.output.find("\n\n")
                                                          : run.output.find("week,");
  ASSERT_NE(tail, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(tail + (GetParam().tail.front() == '\n' ? 1 : 0)),
            GetParam().tail);
  EXPECT_EQ(run.error, "");
}

INSTANTIATE_TEST_SUITE_P(
    Summaries, PeriodViews,
    ::testing::Values(
        PeriodView{"WeeksCutAtBothEnds",
                   {"--by-week", "--since", "2026-12-22", "--until=2027-01-05"},
                   "\n"
                   "by week, 2026-12-22 to 2027-01-05\n"
                   "scale: one mark a fax\n"
                   "week        forwarded     held  = forwarded, # held\n"
                   "2026-W52*          10        7  ==========#######\n"
                   "2026-W53           10        6  ==========######\n"
                   "2027-W01*           3        2  ===##\n"
                   "* partial: the week is cut by --since or --until\n"},
        PeriodView{"MonthsWholeWithoutBounds",
                   {"--by-month"},
                   "\n"
                   "by month, 2026-12-20 to 2027-01-13\n"
                   "scale: one mark a fax\n"
                   "month       forwarded     held  = forwarded, # held\n"
                   "2026-12            18       12  ==================############\n"
                   "2027-01            19       12  ===================############\n"},
        PeriodView{"MonthCutByUntil",
                   {"--until", "2027-01-05", "--by-month"},
                   "\n"
                   "by month, 2026-12-20 to 2027-01-05\n"
                   "scale: one mark a fax\n"
                   "month       forwarded     held  = forwarded, # held\n"
                   "2026-12            18       12  ==================############\n"
                   "2027-01*            7        4  =======####\n"
                   "* partial: the month is cut by --since or --until\n"},
        PeriodView{"CsvOfTheWeeks",
                   {"--by-week", "--csv", "--since", "2026-12-22"},
                   "week,forwarded,held,partial\r\n"
                   "2026-W52,10,7,yes\r\n"
                   "2026-W53,10,6,no\r\n"
                   "2027-W01,10,7,no\r\n"
                   "2027-W02,5,3,no\r\n"}),
    [](const ::testing::TestParamInfo<PeriodView>& info) { return std::string(info.param.name); });

// What a spreadsheet or a script reads of --csv: every field as it was,
// the comma, the quotes and the blanks of an id included.
TEST(SummaryOption, CsvReadsBackWithPythonsCsvModule) {
  ScratchDir dir;
  writeSetup(dir);
  const ScratchDir elsewhere;
  // The word sh after the script becomes $0, so the binary is $1 and the output directory $2.
  // Python starts only if the summary ended with 0, so one exit code covers both. Opening with an
  // empty newline hands the line ends to the csv module unchanged, and repr makes blanks and empty
  // fields visible.
  const BinaryRun run = runProgram(
      {"sh", "-c",
       "\"$1\" --summary --csv > \"$2/out.csv\" && python3 -c 'import csv, sys\n"
       "for row in csv.reader(open(sys.argv[1], newline=\"\")): print(repr(row))' \"$2/out.csv\"",
       "sh", tolvarnBinary(), elsewhere.path()},
      dir.path());

  EXPECT_EQ(run.exitCode, 0);
  // The table's display quotes must not appear here: the empty id comes back as an empty string
  // and the padded one with its bare blanks.
  EXPECT_EQ(run.output,
            "['sender', 'forwarded', 'held', 'first_seen', 'last_seen', 'on_list']\n"
            "['+46087654321', '0', '3', '2026-12-20 09:10:00', '2026-12-23 24:00:00', 'yes']\n"
            "['+46705550123', '2', '0', '2026-12-20 08:05:10', '2026-12-22 07:01:00', 'no']\n"
            "['', '1', '0', '2026-12-21 10:00:00', '2026-12-21 10:00:00', 'no']\n"
            "['  4711      ', '0', '1', '2026-12-21 10:30:00', '2026-12-21 10:30:00', 'yes']\n"
            "['12,34', '1', '0', '2026-12-22 07:02:00', '2026-12-22 07:02:00', 'no']\n"
            "['say \"hi\"', '1', '0', '2026-12-22 07:03:00', '2026-12-22 07:03:00', 'no']\n");
}

// A sender id comes from a remote fax machine: a cell that a spreadsheet
// would run as a formula gets a leading "'", a phone number keeps its form.
TEST(SummaryOption, CsvCellsThatReadAsFormulasAreGuarded) {
  const std::vector<std::pair<std::string, std::string>> cells{
      {"+46705550123", "+46705550123"},  // a phone number, as most are
      {"+46 70-555 1", "+46 70-555 1"},  // blanks, and "-" between digits
      {"4711", "4711"},
      {"12-34", "12-34"},
      {"=1+2", "'=1+2"},
      {"=HYPERLINK()", "'=HYPERLINK()"},
      {"-4670", "'-4670"},        // "-" before the first digit
      {"+46--70", "'+46--70"},    // "-" beside "-"
      {"+4670-", "'+4670-"},      // "-" after the last digit
      {"+", "'+"},                // no digit: no number
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},  // and in quotes, for its CR
      {"-1,2", "\"'-1,2\""},
      {" =1", "\" =1\""},      // a blank first: no formula
  };
  ScratchDir dir;
  std::string log;
  for (const auto& [id, cell] : cells) {
    log += "Fax received at 10:00:00 on 12-01-2026 from " + id + " was forwarded\r\n";
  }
  dir.write("ids.log", log);

  const CapturedRun run = runCaptured({"--summary", "--csv", "ids.log"}, dir.path());

  ASSERT_EQ(run.exitCode, 0) << run.error;
  for (const auto& [id, cell] : cells) {
    EXPECT_NE(run.output.find("\r\n" + cell + ",1,0,"), std::string::npos)
        << "the id [" << id << "] as [" << cell << "] in:\n"
        << run.output;
  }
  // The header row and the counts are no formulas.
  EXPECT_EQ(run.output.substr(0, run.output.find('\r')),
            "sender,forwarded,held,first_seen,last_seen,on_list");
}

// Rotated logs: one as a host file whose name is no DOS name, one piped in
// as a compressed file is; no setup here, so no one can say who is listed.
TEST(SummaryOption, ReadsHostFilesAndStandardInputInTheirOrder) {
  ScratchDir dir;
  dir.write("TOLVARN.LOG.1",
            dosLines({"**** TOLVARN LOG Created on 11-30-2026 at 08:00:00 ****", " ",
                      "Fax received at 08:01:00 on 11-30-2026 from +46705550123 was forwarded"}));
  dir.write("piped", dosLines({"Fax received at 09:00:00 on 12-01-2026 from +46705550123 was "
                               "not forwarded",
                               "not from us"}));

  // The lone dash stands for standard input, which the shell feeds from the file piped.
  const BinaryRun run = runProgram(
      {"sh", "-c", "\"$1\" --summary TOLVARN.LOG.1 - < piped", "sh", tolvarnBinary()}, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output,
            "period: 2026-11-30 to 2026-12-01\n"
            "log started anew: 1 time\n"
            "forwarded: 1 fax\n"
            "held: 1 fax\n"
            "failures: 0\n"
            "lines not understood: 1, the first of them line 2 of standard input\n" +
                SendersHead +
                "+46705550123            1        1  2026-11-30 08:01:00  2026-12-01 09:00:00  "
                "?\n"
                "on the list: ? (error 53: no configuration file C:\\TOLVARN.CFG)\n");
}

// A run holds the log locked against every other run while it appends; the
// summary takes no lock, so it neither waits for the run nor fails.
TEST(SummaryOption, ReadsTheLogWhileARunHoldsIt) {
  ScratchDir dir;
  writeSetup(dir);
  DriveEnvironment drives;
  drives.setDrive('C', dir.path());
  HostFileSystem run;
  // The same access and sharing on this file make a real run wait in the HeldFile tests, so a
  // summary that opened the log as a run does would be held up here.
  const dos::Result<dos::Handle> held =
      run.open("C:\\TOLVARN.LOG", dos::Access::ReadWrite, dos::Sharing::Compatibility);
  ASSERT_TRUE(held.ok());

  const CapturedRun summary = runCaptured({"--summary"}, dir.path());
  // Closed only after the summary has ended, so the log is held for all of its reading.
  EXPECT_TRUE(run.close(held.value()).ok());

  EXPECT_EQ(summary.exitCode, 0);
  // The head counts the torn last line too, so the log was read to its end.
  EXPECT_TRUE(summary.output.starts_with(FullHead)) << summary.output;
  EXPECT_EQ(summary.error, "");
}

// One line each: what the summary takes for the log's own lines, and what
// it counts as not understood.
struct OneLine {
  const char* line;
  // In these rows the last field is empty, because no configuration says who is on the list.
  const char* understood;  // the counts line it makes, or nullptr when none is
};

class SingleLines : public ::testing::TestWithParam<OneLine> {};

TEST_P(SingleLines, AreReadAsTheLogWritesThem) {
  ScratchDir dir;
  dir.write("one.log", std::string(GetParam().line) + "\r\n");

  const CapturedRun run = runCaptured({"--summary", "--csv", "one.log"}, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  const std::string header = "sender,forwarded,held,first_seen,last_seen,on_list\r\n";
  // A line not understood leaves the header alone and still ends with 0, since the CSV has no
  // place for that count. The empty text stands in for nullptr, which must not be appended to a
  // string.
  EXPECT_EQ(run.output, header + (GetParam().understood ? GetParam().understood : ""));
}

// An id may have at most 12 characters: +46705550123 has 12 and is read, +467055501234 has 13 and
// the whole line is refused. The other refused rows each break one thing: an hour of one digit, a
// month 13, another ending, a small first letter, a header one star short, and an empty line.
INSTANTIATE_TEST_SUITE_P(
    Summaries, SingleLines,
    ::testing::Values(
        OneLine{"Fax received at 08:05:10 on 12-20-2026 from +46705550123 was forwarded",
                "+46705550123,1,0,2026-12-20 08:05:10,2026-12-20 08:05:10,\r\n"},
        OneLine{"Fax received at 08:05:10 on 12-20-2026 from  was not forwarded",
                ",0,1,2026-12-20 08:05:10,2026-12-20 08:05:10,\r\n"},
        // The ending is read from the end: an id may end in " was not".
        OneLine{"Fax received at 08:05:10 on 12-20-2026 from ABC was not was forwarded",
                "ABC was not,1,0,2026-12-20 08:05:10,2026-12-20 08:05:10,\r\n"},
        OneLine{"Fax received at 08:05:10 on 12-20-2026 from +467055501234 was forwarded", nullptr},
        OneLine{"Fax received at 8:05:10 on 12-20-2026 from +46705550123 was forwarded", nullptr},
        OneLine{"Fax received at 08:05:10 on 13-20-2026 from +46705550123 was forwarded", nullptr},
        OneLine{"Fax received at 08:05:10 on 12-20-2026 from +46705550123 was sent", nullptr},
        OneLine{"fax received at 08:05:10 on 12-20-2026 from +46705550123 was forwarded", nullptr},
        OneLine{"**** TOLVARN LOG Created on 12-20-2026 at 08:00:01 ***", nullptr},
        OneLine{"", nullptr}));

// What the head says of the same lines.
TEST(SummaryOption, CountsALoneHintAsAFailureAndTheRestAsNotUnderstood) {
  ScratchDir dir;
  // The hint has no error line above it and so becomes a failure of its own. The empty second line
  // is not understood, unlike the single blank that follows a header in FixtureLog. The header one
  // star short neither dates the period nor counts as a log started anew.
  dir.write("hints.log", dosLines({"Check path and file name of number data file", "",
                                   "**** TOLVARN LOG Created on 12-20-2026 at 08:00:01 ***"}));

  const CapturedRun run = runCaptured({"--summary", "hints.log"}, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(
      run.output.starts_with("period: none, no dated line\n"
                             "log started anew: 0 times\n"
                             "forwarded: 0 faxes\n"
                             "held: 0 faxes\n"
                             "failures: 1\n"
                             "        1  Check path and file name of number data file\n"
                             "lines not understood: 2, the first of them line 2 of "
                             "hints.log\n"))
      << run.output;
}

struct Failure {
  const char* name;
  // When false the directory stays empty, with no configuration and no number list.
  bool configured;
  std::vector<std::string> arguments;
  std::string error;
};

class SummaryFailures : public ::testing::TestWithParam<Failure> {};

TEST_P(SummaryFailures, EndInExitCode3WithOneLine) {
  ScratchDir dir;
  if (GetParam().configured) {
    dir.write("TOLVARN.CFG", LocalConfiguration);
    dir.write("NUMBERS.TXT", "EOF\r\n");
  }
  std::vector<std::string> arguments{"--summary"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

  const CapturedRun run = runCaptured(arguments, dir.path());

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error, GetParam().error);
}

// NoConfiguration lacks the log as well, yet only the configuration is reported, so that is looked
// for first. Logs found through the configuration are named by their DOS path, those given as
// arguments just as they were typed.
INSTANTIATE_TEST_SUITE_P(
    Summaries, SummaryFailures,
    ::testing::Values(
        Failure{"NoConfiguration",
                false,
                {},
                "tolvarn: error 53: no configuration file C:\\TOLVARN.CFG\n"},
        Failure{"NoActivityLog",
                true,
                {},
                "tolvarn: error 53: the activity log C:\\TOLVARN.LOG was not found\n"},
        Failure{"NoSuchFile",
                true,
                {"rotated.log"},
                "tolvarn: error 53: rotated.log: File not found\n"},
        Failure{"FileIsADirectory", true, {"."}, "tolvarn: error 75: .: Path/File access error\n"}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// A log of many senders, whose summary is far larger than a pipe holds.
std::string manySenders(int count = 20000) {
  std::string log;
  for (int i = 0; i < count; ++i) {
    log += "Fax received at 08:00:00 on 12-20-2026 from +4670" + std::to_string(1000000 + i) +
           " was forwarded\r\n";
  }
  return log;
}

TEST(SummaryOption, AReaderThatGoesAwayEarlyEndsItQuietly) {
  ScratchDir dir;
  dir.write("big.log", manySenders());
  const ScratchDir elsewhere;

  // head leaves after one line while most of the answer is still unwritten. The exit code of a
  // pipeline is that of its last command, here head, so it is the empty stderr file that shows the
  // summary ended without complaint.
  const BinaryRun run = runProgram({"sh", "-c", "\"$1\" --summary big.log 2>\"$2\" | head -n 1",
                                    "sh", tolvarnBinary(), elsewhere / "stderr"},
                                   dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "period: 2026-12-20 to 2026-12-20\n");
  EXPECT_EQ(elsewhere.read("stderr"), "");
}

// A caller that ignores SIGPIPE hands that on: the write then fails, and the
// summary ends as quietly, with exit code 0.
TEST(SummaryOption, AReaderThatGoesAwayEndsItQuietlyWhenSigpipeIsIgnored) {
  ScratchDir dir;
  dir.write("big.log", manySenders());
  const ScratchDir elsewhere;

  // An ignored signal stays ignored in the programs the shell starts, so the summary gets a failed
  // write instead of being ended by SIGPIPE. Its own exit code is saved to a file inside the
  // braces, because the pipeline would report only that of head.
  const BinaryRun run = runProgram(
      {"sh", "-c",
       "trap '' PIPE; { \"$1\" --summary big.log 2>\"$2\"; echo \"$?\" >\"$3\"; } | head -n 1",
       "sh", tolvarnBinary(), elsewhere / "stderr", elsewhere / "status"},
      dir.path());

  EXPECT_EQ(run.output, "period: 2026-12-20 to 2026-12-20\n");
  EXPECT_EQ(elsewhere.read("stderr"), "");
  EXPECT_EQ(elsewhere.read("status"), "0\n");
}

TEST(SummaryOption, AFullDeviceIsExitCode3) {
  ScratchDir dir;
  dir.write("big.log", manySenders());
  const ScratchDir elsewhere;

  // Linux answers every write to /dev/full with the error for no space left. The expected message
  // is still error 57 and not the 61 of a full disk, because the output here is a device and not a
  // file.
  const BinaryRun run = runProgram({"sh", "-c", "\"$1\" --summary big.log >/dev/full 2>\"$2\"",
                                    "sh", tolvarnBinary(), elsewhere / "stderr"},
                                   dir.path());

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(elsewhere.read("stderr"),
            "tolvarn: error 57: standard output did not take the whole answer (Device I/O "
            "error)\n");
}

// An address space of 8 MiB holds the program but not the tally of 100000
// senders: the summary fails as options fail, with one line.
TEST(SummaryOption, OutOfMemoryIsExitCode3WithOneLine) {
  if (AddressSanitized) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
  }
  ScratchDir dir;
  dir.write("big.log", manySenders(100000));
  const ScratchDir elsewhere;

  const BinaryRun run =
      runProgram({"sh", "-c", "prlimit --as=8388608 \"$1\" --summary big.log 2>\"$2\"", "sh",
                  tolvarnBinary(), elsewhere / "stderr"},
                 dir.path());

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(elsewhere.read("stderr"),
            "tolvarn: --summary: not enough memory (error 7: Out of memory); nothing was done\n");
}

// Standard output to a file on a tiny tmpfs, in a user and mount namespace
// of the test's own, that fills up for real.
TEST(SummaryOption, AFullDiskIsExitCode3) {
  ScratchDir dir;
  dir.write("big.log", manySenders());
  // The mount point must exist before the script runs.
  dir.makeDirectory("full");
  // Here $1 is the scratch directory and $2 the binary. The word mounted is printed only once the
  // mount has worked, which tells a host that refuses it from a summary that fails. Standard error
  // goes outside the small tmpfs, so the message has room and can still be read when the mount is
  // gone with its namespace. The 64k take only a small part of the 1.6 million bytes.
  constexpr const char* Script = R"(
mount -t tmpfs -o size=64k tolvarn "$1/full" || exit 1
echo mounted
"$2" --summary big.log > "$1/full/summary.txt" 2> "$1/stderr"
echo "$?"
)";
  // Mapping the user to root inside the new namespace gives the right to mount without being root
  // on the host.
  const BinaryRun run = runProgram({"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                                    Script, "sh", dir.path(), tolvarnBinary()},
                                   dir.path());
  // With position 0, rfind looks only at the start of the output, so this asks whether the marker
  // comes first.
  if (run.output.rfind("mounted\n", 0) != 0) {
    // Where CI is set a refused mount fails the test, so that it cannot go unrun there unnoticed;
    // elsewhere it is skipped. Both macros return from the test.
    if (std::getenv("CI") != nullptr) FAIL() << "CI must be able to mount a tmpfs";
    GTEST_SKIP() << "this host refuses a user and mount namespace";
  }

  // The 3 is the summary's own exit code, echoed by the script, whose last command is that echo.
  EXPECT_EQ(run.output, "mounted\n3\n");
  EXPECT_EQ(dir.read("stderr"),
            "tolvarn: error 61: standard output did not take the whole answer (Disk full)\n");
}


// A compressed log, as the rotation leaves it, is refused by its first bytes
// with the pipe that sums it up: never summed up as a log without a line.
struct CompressedCase {
  const char* tool;    // writes the log compressed to standard output
  const char* suffix;
  const char* format;
  const char* reader;
};

class CompressedLogs : public ::testing::TestWithParam<CompressedCase> {};

TEST_P(CompressedLogs, AreRefusedByNameWithThePipeThatReadsThem) {
  ScratchDir dir;
  dir.write("TOLVARN.LOG", FixtureLog);
  const std::string name = std::string("TOLVARN.LOG.2") + GetParam().suffix;
  const BinaryRun packed = runProgram(
      {"sh", "-c", std::string(GetParam().tool) + " <TOLVARN.LOG >\"$1\"", "sh", name}, dir.path());
  if (packed.exitCode != 0) GTEST_SKIP() << GetParam().tool << " is not installed";
  const std::string expected = "tolvarn: " + name + " is compressed (" + GetParam().format +
                               "); give it decompressed: " + GetParam().reader + " " + name +
                               " | tolvarn --summary -\n";

  const CapturedRun named = runCaptured({"--summary", "TOLVARN.LOG", name}, dir.path());
  EXPECT_EQ(named.exitCode, 3);
  EXPECT_EQ(named.output, "");
  EXPECT_EQ(named.error, expected);

  // Through a pipe, the start may come in parts; the refusal names no file.
  const BinaryRun piped = runProgram(
      {"sh", "-c", "{ head -c 1 \"$1\"; tail -c +2 \"$1\"; } | \"$2\" --summary - 2>&1",
       "sh", name, tolvarnBinary()},
      dir.path());
  EXPECT_EQ(piped.exitCode, 3);
  EXPECT_EQ(piped.output, "tolvarn: standard input is compressed (" + std::string(GetParam().format) +
                              "); give it decompressed: " + GetParam().reader +
                              " FILE | tolvarn --summary -\n");

  // Its decompressed form sums up as the log itself.
  const BinaryRun unpacked = runProgram(
      {"sh", "-c", std::string(GetParam().reader) + " \"$1\" | \"$2\" --summary -", "sh", name,
       tolvarnBinary()},
      dir.path());
  const BinaryRun plain =
      runProgram({"sh", "-c", "\"$1\" --summary - <TOLVARN.LOG", "sh", tolvarnBinary()}, dir.path());
  EXPECT_EQ(unpacked.exitCode, 0);
  EXPECT_EQ(unpacked.output, plain.output);
}

INSTANTIATE_TEST_SUITE_P(Summaries, CompressedLogs,
                         ::testing::Values(CompressedCase{"gzip -c", ".gz", "gzip", "zcat"},
                                           CompressedCase{"xz -c", ".xz", "xz", "xzcat"},
                                           CompressedCase{"zstd -q -c", ".zst", "zstd", "zstdcat"},
                                           CompressedCase{"bzip2 -c", ".bz2", "bzip2", "bzcat"}),
                         [](const auto& info) { return std::string(info.param.format); });

// A plain log that happens to begin with a magic's first letters is no
// compressed one.
TEST(SummaryOption, ALogThatBeginsLikeAMagicIsReadAsALog) {
  ScratchDir dir;
  dir.write("odd.log", "BZh is no header\r\n" + FixtureLog);

  const CapturedRun run = runCaptured({"--summary", "odd.log"}, dir.path());

  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_NE(run.output.find("lines not understood: 3, the first of them line 1 of odd.log"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace tolvarn::test

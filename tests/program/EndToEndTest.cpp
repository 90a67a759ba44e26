// Whole runs of the built program, as a fax server's hook runs it: in a
// directory of its own, standard output redirected, no standard input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/FileTree.h"
#include "support/ProgramFiles.h"
#include "support/Raised.h"
#include "support/RunBinary.h"
#include "support/RunOutput.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

// The tests match the whole output against this pattern, so an extra line, a missing one or a
// changed order fails. The " " items are lines holding a single space, and they count too.
const std::string NoMatchReport = shownLines({"NO MATCH DETECTED", " "}) + BannerLines +
                                  shownLines({" ", "EXITING WITH ERRORLEVEL 1"});
const std::string MatchReport = shownLines({"MATCH DETECTED", " "}) + BannerLines +
                                shownLines({" ", "EXITING WITH ERRORLEVEL 2"});

// Also used as literal text in SecondRunRightAfterASuccessfulOne, so this must stay the exact
// message and take no regex escapes.
const std::string NotFound = "File Not Found ERROR.....Check configuration file";
const std::string FaxHint = "Check path and file name of your FAXIN log";
const std::string ListHint = "Check path and file name of number data file";
const std::string ExitThree = "EXITING WITH ERRORLEVEL 3";

// Must stay out of NumberList: a fax from this number is the "no match" case, exit code 1.
const std::string Sender = "+46705550123";
const std::string Listed = "+46315550199";
// Listed comes second, so a match is found only by a search that goes past the first number. Rows
// that expect exit code 2 put Listed in the fax log; those that expect 1 put Sender there.
const std::string NumberList = numberList({"+46087654321", Listed});

// A row names what it sets; what it leaves out is empty.
struct Scenario {
  // Becomes the last part of the test's name, so it must be unique among the rows and hold only
  // letters, digits and underscores.
  const char* name;
  // relative path -> bytes; a path ending in "/" makes a directory, and the
  // bytes "<socket>" make a socket there
  std::map<std::string, std::string> files = {};
  std::vector<std::string> readOnly = {};
  // Left empty, the run starts in the scratch directory itself. The other paths of the row stay
  // relative to the scratch directory, not to this one.
  std::string workIn = {};                              // where the run starts, relative
  // Only a "$" at the very start is replaced: "$/C" becomes the scratch path followed by "/C".
  std::map<std::string, std::string> environment = {};  // "$" stands for the scratch directory
  // Has no default of its own, so a row that leaves it out expects 0, a code that no row here
  // wants.
  int exitCode;
  std::string output;        // regular expression
  // When this is empty the test also checks that no TOLVARN.LOG turned up at the top of the
  // scratch directory.
  std::string logName = {};  // where the activity log lies, relative; "" when none is expected
  // Literal text goes through regexQuote first, since the "+" that opens a fax number is a regex
  // operator.
  std::string log = {};      // regular expression
  // Checked for existence only; the bytes of these files are not compared.
  std::vector<std::string> present = {};
  // Covers both files the run should have deleted, such as FAXIN.LOG after a decision, and ones it
  // should never have made, such as GONE.
  std::vector<std::string> absent = {};
};

// googletest finds this by argument lookup and prints the row's name in messages; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

std::vector<Scenario> scenarios() {
  // A setup that works as it stands: run unchanged it ends with exit code 1, as the first row
  // shows. Rows built on it alter just what their case needs, so a different result comes from
  // that alteration.
  const std::map<std::string, std::string> forward = {{"TOLVARN.CFG", LocalConfiguration},
                                                      {"FAXIN.LOG", faxLog(Sender)},
                                                      {"NUMBERS.TXT", NumberList}};
  // The files of `forward`, with TOLVARN.CFG naming the paths given.
  auto withPaths = [&](const std::string& faxLogPath, const std::string& numberListPath,
                       const std::string& activityLogPath) {
    // Only the configuration changes; the files keep their usual places. With "Q:\\FAXIN.LOG", for
    // instance, FAXIN.LOG still lies in the scratch directory, and the row can check that the run
    // left it alone.
    return changed(forward,
                {{"TOLVARN.CFG", configuration(faxLogPath, numberListPath, activityLogPath)}});
  };
  // The bytes of a log from before the run. Rows that use it expect them back unchanged at the
  // start of the log, with no LogHeader. In the Ctrl-Z row the new entry must follow directly, so
  // the final 0x1A byte has to be gone.
  const std::string ten = "Fax received at 09:26:53 on 03-14-1995 from X was forwarded\r\n";

  // Two rules run through the rows. LogHeader is expected only where the run creates the log: a
  // log that already exists gets none, even when empty. And FAXIN.LOG goes only with exit code 1
  // or 2; with 3 or 255, a fax log that was laid down must still be there.
  return {
      {.name = "NoMatchCreatesTheLog",
       .files = forward,
       .exitCode = 1,
       .output = NoMatchReport,
       .logName = "TOLVARN.LOG",
       .log = LogHeader + logEntry(regexQuote(Sender), true),
       .present = {"NUMBERS.TXT", "TOLVARN.CFG"},
       .absent = {"FAXIN.LOG"}},
      {.name = "MatchAppendsToAnExistingLog",
       .files = changed(forward, {{"FAXIN.LOG", faxLog(Listed)}, {"TOLVARN.LOG", ten}}),
       .exitCode = 2,
       .output = MatchReport,
       .logName = "TOLVARN.LOG",
       .log = regexQuote(ten) + logEntry(regexQuote(Listed), false),
       .absent = {"FAXIN.LOG"}},
      {.name = "AnEmptyLogGetsNoHeader",
       .files = changed(forward, {{"TOLVARN.LOG", ""}}),
       .exitCode = 1,
       .output = NoMatchReport,
       .logName = "TOLVARN.LOG",
       .log = logEntry(regexQuote(Sender), true),
       .absent = {"FAXIN.LOG"}},
      {.name = "LogEndingInCtrlZIsContinuedThere",
       .files = changed(forward, {{"TOLVARN.LOG", ten + "\x1a"}}),
       .exitCode = 1,
       .output = NoMatchReport,
       .logName = "TOLVARN.LOG",
       .log = regexQuote(ten) + logEntry(regexQuote(Sender), true),
       .absent = {"FAXIN.LOG"}},
      {.name = "NoFaxReceived",
       .files = changed(forward, {{"FAXIN.LOG", "<none>"}, {"TOLVARN.LOG", ten}}),
       .exitCode = 3,
       .output = shownLines({NotFound, " ", FaxHint, " ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = regexQuote(ten) + shownLines({NotFound, FaxHint}),
       .present = {"NUMBERS.TXT"}},
      {.name = "NoConfigurationInAnEmptyDirectory",
       .exitCode = 3,
       .output = shownLines({NotFound, " ", FaxHint, ListHint, " ", ExitThree})},
      {.name = "NoConfigurationBesideAnotherFile",
       .files = {{"README.TXT", "hello\r\n"}},
       .exitCode = 3,
       .output = shownLines({NotFound, " ", " ", ExitThree}),
       .present = {"README.TXT"}},
      {.name = "NoFaxLogAndNoNumberList",
       .files = changed(forward, {{"FAXIN.LOG", "<none>"}, {"NUMBERS.TXT", "<none>"}}),
       .exitCode = 3,
       .output = shownLines({NotFound, " ", FaxHint, ListHint, " ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader + shownLines({NotFound, FaxHint, ListHint})},
      {.name = "NoNumberList",
       .files = changed(forward, {{"NUMBERS.TXT", "<none>"}}),
       .exitCode = 3,
       .output = shownLines({NotFound, " ", ListHint, " ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader + shownLines({NotFound, ListHint}),
       .present = {"FAXIN.LOG"}},
      {.name = "FewerThanThreeConfigurationItems",
       .files = changed(forward, {{"TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\n"}}),
       .exitCode = 3,
       .output = shownLines({" ", ExitThree}),
       .present = {"FAXIN.LOG"},
       .absent = {"TOLVARN.LOG"}},
      {.name = "NumberListWithoutItsMarker",
       .files = changed(forward, {{"NUMBERS.TXT", "+46087654321\r\n+46401122334\r\n"}}),
       .exitCode = 3,
       .output = shownLines({" ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader,
       .present = {"FAXIN.LOG"}},
      {.name = "WildcardInTheActivityLogPath",
       .files = withPaths("C:\\FAXIN.LOG", "C:\\NUMBERS.TXT", "C:\\*.LOG"),
       .exitCode = 3,
       .output = shownLines({NotFound, " ", " ", " ", ExitThree}),
       .present = {"FAXIN.LOG"},
       .absent = {"TOLVARN.LOG"}},
      {.name = "WildcardInTheFaxLogPath",
       .files = withPaths("C:\\FAX*.LOG", "C:\\NUMBERS.TXT", "C:\\TOLVARN.LOG"),
       .exitCode = 3,
       .output = shownLines({NotFound, " ", FaxHint, " ", " ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader + shownLines({NotFound, FaxHint}),
       .present = {"FAXIN.LOG"}},
      {.name = "MalformedFaxLogPathStopsInsideTheTrap",
       .files = withPaths("C:\\ FAX\\IN.LOG", "NUMBERS.TXT", "TOLVARN.LOG"),
       .exitCode = 255,
       .output = shownLines({NotFound, " "}) +
                 "\r\nBad file name in module TOLVARN1 at address [0-9A-F]{4}:[0-9A-F]{4}\r\n",
       .logName = "TOLVARN.LOG",
       .log = LogHeader + shownLines({NotFound}),
       .present = {"FAXIN.LOG"}},
      {.name = "MissingDrive",
       .files = withPaths("Q:\\FAXIN.LOG", "NUMBERS.TXT", "TOLVARN.LOG"),
       .exitCode = 3,
       .output = shownLines({" ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader,
       .present = {"FAXIN.LOG"}},
      {.name = "MissingDirectory",
       .files = withPaths("C:\\NODIR\\FAXIN.LOG", "NUMBERS.TXT", "TOLVARN.LOG"),
       .exitCode = 3,
       .output = shownLines({" ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader,
       .present = {"FAXIN.LOG"}},
      {.name = "OneFileNamedByTwoPaths",
       .files = withPaths("FAXIN.LOG", "tolvarn.log", "TOLVARN.LOG"),
       .exitCode = 3,
       .output = shownLines({" ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader,
       .present = {"FAXIN.LOG"}},
      {.name = "ReadOnlyFaxLogIsDecidedButKept",
       .files = forward,
       .readOnly = {"FAXIN.LOG"},
       .exitCode = 3,
       .output = shownLines({"NO MATCH DETECTED", " ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader + logEntry(regexQuote(Sender), true),
       .present = {"FAXIN.LOG"}},
      {.name = "ReadOnlyActivityLogIsRefusedAtItsOpen",
       .files = changed(forward, {{"TOLVARN.LOG", ten}}),
       .readOnly = {"TOLVARN.LOG"},
       .exitCode = 3,
       .output = shownLines({" ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = regexQuote(ten),
       .present = {"FAXIN.LOG"}},
      {.name = "ActivityLogDirectoryMissing",
       .files = withPaths("FAXIN.LOG", "NUMBERS.TXT", "C:\\GONE\\TOLVARN.LOG"),
       .exitCode = 3,
       .output = shownLines({" ", ExitThree}),
       .present = {"FAXIN.LOG"},
       .absent = {"GONE"}},
      // A socket is a system entry: its open fails as a device that is not there.
      {.name = "FaxLogIsASocket",
       .files = changed(forward, {{"FAXIN.LOG", "<socket>"}}),
       .exitCode = 3,
       .output = shownLines({" ", ExitThree}),
       .logName = "TOLVARN.LOG",
       .log = LogHeader,
       .present = {"FAXIN.LOG"}},
      {.name = "RelativeAbsoluteAndSecondDrivePaths",
       .files = {{"C/WORK/TOLVARN.CFG",
                  configuration("d:\\inbox\\faxin.log", "..\\LISTS\\numbers.txt",
                                "C:\\LOGS\\TOLVARN.LOG")},
                 {"C/LISTS/NUMBERS.TXT", NumberList},
                 {"C/LOGS/", ""},
                 {"D/INBOX/FAXIN.LOG", faxLog(Listed)}},
       .workIn = "C/WORK",
       .environment = {{"TOLVARN_DRIVE_C", "$/C"}, {"TOLVARN_DRIVE_D", "$/D"}},
       .exitCode = 2,
       .output = MatchReport,
       .logName = "C/LOGS/TOLVARN.LOG",
       .log = LogHeader + logEntry(regexQuote(Listed), false),
       .present = {"C/LISTS/NUMBERS.TXT"},
       .absent = {"D/INBOX/FAXIN.LOG"}},
  };
}

// Keeps no state: each row works in a ScratchDir of its own, so no row sees files another has
// left.
class EndToEnd : public ::testing::TestWithParam<Scenario> {};

TEST_P(EndToEnd, Run) {
  const Scenario& s = GetParam();
  ScratchDir dir;
  writeFiles(dir, s.files);
  // Done after all the files are written, because 0444 takes the write permission from the owner
  // as well.
  for (const auto& name : s.readOnly) chmod((dir / name).c_str(), 0444);
  std::map<std::string, std::string> environment;
  // Taken by copy, since value is rewritten below while the row itself is const.
  for (auto [name, value] : s.environment) {
    // rfind with position 0 can match only at the start, so this is a prefix test; a "$" further
    // on is left as it is.
    if (value.rfind("$", 0) == 0) value = dir.path() + value.substr(1);
    environment[name] = value;
  }

  const BinaryRun run = runTolvarn(s.workIn.empty() ? dir.path() : dir / s.workIn, environment);

  EXPECT_EQ(run.exitCode, s.exitCode);
  EXPECT_THAT(run.output, MatchesRegex(s.output));
  if (s.logName.empty()) {
    EXPECT_FALSE(dir.exists("TOLVARN.LOG"));
  } else {
    // An ASSERT, unlike the checks around it, because without the log there is nothing to read and
    // compare.
    ASSERT_TRUE(dir.exists(s.logName));
    EXPECT_THAT(dir.read(s.logName), MatchesRegex(s.log));
  }
  for (const auto& name : s.present) EXPECT_TRUE(dir.exists(name)) << name;
  for (const auto& name : s.absent) EXPECT_FALSE(dir.exists(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EndToEnd, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

// The first run's success removes FAXIN.LOG, and that alone makes the second run fail: the test
// changes nothing between them.
TEST(EndToEndAgain, SecondRunRightAfterASuccessfulOne) {
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("FAXIN.LOG", faxLog(Sender));
  dir.write("NUMBERS.TXT", NumberList);

  EXPECT_EQ(runTolvarn(dir.path()).exitCode, 1);
  const BinaryRun second = runTolvarn(dir.path());

  EXPECT_EQ(second.exitCode, 3);
  // Compared for equality, not as a pattern, so the dots in NotFound stand for themselves here and
  // each line ending is written out.
  EXPECT_EQ(second.output, NotFound + "\r\n \r\n" + FaxHint + "\r\n \r\n" + ExitThree + "\r\n");
  // One LogHeader for both runs: the second finds the log already there and adds its two lines
  // after the first run's entry.
  EXPECT_THAT(dir.read("TOLVARN.LOG"), MatchesRegex(LogHeader + logEntry(regexQuote(Sender), true) +
                                                    shownLines({NotFound, FaxHint})));
}

// The examples bundled with the program, each run on a copy of its folder.
struct Example {
  // Also serves as the test's name, so it is limited to letters, digits and underscores.
  const char* folder;  // in examples/
  int exitCode;
  std::string output;  // regular expression
  std::string log;     // the TOLVARN.LOG the run makes; a regular expression
  // The folder's files the run deletes; it changes no other.
  std::vector<std::string> deleted = {};
};

void PrintTo(const Example& example, std::ostream* out) { *out << example.folder; }

// Sender and Listed must agree with the numbers in the bundled fax logs; if an example's number
// changes, its row must follow. The "failing" row names no deleted file, so its whole folder must
// come through unchanged.
const Example Examples[] = {
    {.folder = "forward",
     .exitCode = 1,
     .output = NoMatchReport,
     .log = LogHeader + logEntry(regexQuote(Sender), true),
     .deleted = {"FAXIN.LOG"}},
    {.folder = "hold",
     .exitCode = 2,
     .output = MatchReport,
     .log = LogHeader + logEntry(regexQuote(Listed), false),
     .deleted = {"FAXIN.LOG"}},
    {.folder = "failing",
     .exitCode = 3,
     .output = shownLines({NotFound, " ", ListHint, " ", ExitThree}),
     .log = LogHeader + shownLines({NotFound, ListHint})},
};

// The names of the files in a directory, with their bytes.
std::map<std::string, std::string> filesIn(const ScratchDir& dir) {
  // Keyed by name, so two listings compare equal whatever order the directory iterator returns the
  // entries in.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    files[name] = dir.read(name);
  }
  return files;
}

class BundledExample : public ::testing::TestWithParam<Example> {};

TEST_P(BundledExample, RunsOnACopyOfItsFolder) {
  const Example& example = GetParam();
  ScratchDir dir;
  // Without the recursive option, copy takes only the files directly in the folder. The run
  // deletes files, so working on a copy keeps the bundled example whole for the next time.
  std::filesystem::copy(std::filesystem::path(TOLVARN_EXAMPLES) / example.folder, dir.path());
  // Taken before the run, then reduced below to what should remain after it.
  std::map<std::string, std::string> left = filesIn(dir);
  // A log already there would be continued without a header, and the expected pattern starts with
  // LogHeader.
  ASSERT_FALSE(left.contains("TOLVARN.LOG")) << "an example starts without an activity log";

  const BinaryRun run = runTolvarn(dir.path());

  EXPECT_EQ(run.exitCode, example.exitCode);
  EXPECT_THAT(run.output, MatchesRegex(example.output));
  ASSERT_TRUE(dir.exists("TOLVARN.LOG"));
  EXPECT_THAT(dir.read("TOLVARN.LOG"), MatchesRegex(example.log));
  for (const auto& name : example.deleted) left.erase(name);
  std::map<std::string, std::string> after = filesIn(dir);
  // The log is new and was matched as a pattern above, so it is dropped before the exact
  // comparison.
  after.erase("TOLVARN.LOG");
  // Comparing names and bytes together catches a file that should have gone but stayed, one lost
  // by mistake, a stray new one and any changed byte.
  EXPECT_EQ(after, left) << "only the deleted files went, and no other file changed";
}

INSTANTIATE_TEST_SUITE_P(Examples, BundledExample, ::testing::ValuesIn(Examples),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace tolvarn::test

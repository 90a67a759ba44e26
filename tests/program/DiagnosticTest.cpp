// The line a failed run of the built program writes to standard error when
// that is a file: the error number, what it means and the file it concerns.
// Standard output keeps the screen's text and the exit code stays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/CapturedRun.h"
#include "support/FileTree.h"
#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

using ::testing::EndsWith;


// A complete set of files with CR LF line ends, the base that the cases alter. The fax log's
// sender is not the number in the list.
const Files Sound = {{"TOLVARN.CFG", LocalConfiguration},
                     {"FAXIN.LOG", faxLog("+46705550123")},
                     {"NUMBERS.TXT", "+46087654321\r\nEOF\r\n"}};

Files with(const Files& changes) { return changed(Sound, changes); }

const std::string Configured = "TOLVARN.CFG";

// The order counts, as the paths are told apart by position alone. The EmptyPath case puts one
// more CR LF in front: the first path, the fax log's, is then empty and the others move down by
// one.
std::string configuration(const std::string& faxLog, const std::string& numberList,
                          const std::string& activityLog) {
  return faxLog + "\r\n" + numberList + "\r\n" + activityLog + "\r\n";
}

struct FailedRun {
  const char* name;
  // relative path -> bytes; a path ending in "/" makes a directory, "<socket>" a socket
  Files files;
  // Made read-only after all files are written, since the mode would otherwise stand in the way of
  // writing them.
  std::vector<std::string> readOnly;
  // 3 when the run ends through its error screen, 255 for the fatal stop.
  int exitCode;
  std::string line;  // standard error, whole
};

std::vector<FailedRun> failedRuns() {
  return {
      {"NoFaxLog",
       with({{"FAXIN.LOG", "<none>"}}),
       {},
       3,
       "tolvarn: error 53: no fax reception log C:\\FAXIN.LOG\n"},
      {"NoNumberList",
       with({{"NUMBERS.TXT", "<none>"}}),
       {},
       3,
       "tolvarn: error 53: no number list C:\\NUMBERS.TXT\n"},
      {"NoConfiguration", {}, {}, 3, "tolvarn: error 53: no configuration file C:\\TOLVARN.CFG\n"},
      {"ConfigurationOfTwoPaths",
       with({{Configured, "FAXIN.LOG\r\nNUMBERS.TXT\r\n"}}),
       {},
       3,
       "tolvarn: error 62: C:\\TOLVARN.CFG holds fewer than three paths\n"},
      {"ConfigurationInLinuxLineEnds",
       with({{Configured, "FAXIN.LOG\nNUMBERS.TXT\nTOLVARN.LOG\n"}}),
       {},
       3,
       "tolvarn: error 62: C:\\TOLVARN.CFG holds fewer than three paths\n"},
      {"FaxLogOfTwoItems",
       with({{"FAXIN.LOG", "12-23-2026,14:02:11\r\n"}}),
       {},
       3,
       "tolvarn: error 62: the fax reception log C:\\FAXIN.LOG holds fewer than three items\n"},
      {"NumberListWithoutEndMarker",
       with({{"NUMBERS.TXT", "+46087654321\r\n"}}),
       {},
       3,
       "tolvarn: error 62: C:\\NUMBERS.TXT ended before its end marker EOF\n"},
      {"NumberListInLinuxLineEnds",
       with({{"NUMBERS.TXT", "+46087654321\nEOF\n"}}),
       {},
       3,
       "tolvarn: error 62: C:\\NUMBERS.TXT ended before its end marker EOF\n"},
      {"EmptyPath",
       with({{Configured, "\r\n" + configuration("FAXIN.LOG", "NUMBERS.TXT", "X.LOG")}}),
       {},
       3,
       "tolvarn: error 52: the path of the fax reception log in TOLVARN.CFG is empty\n"},
      {"MissingLogDirectory",
       with({{Configured, configuration("FAXIN.LOG", "NUMBERS.TXT", "LOGS\\TOLVARN.LOG")}}),
       {},
       3,
       "tolvarn: error 76: the directory of the activity log C:\\LOGS\\TOLVARN.LOG does not "
       "exist\n"},
      {"MissingDrive",
       with({{Configured, configuration("FAXIN.LOG", "D:\\NUMBERS.TXT", "TOLVARN.LOG")}}),
       {},
       3,
       "tolvarn: error 68: the drive of the number list \"D:\\NUMBERS.TXT\" does not exist\n"},
      {"WildcardInTheLogPath",
       with({{Configured, configuration("FAXIN.LOG", "NUMBERS.TXT", "*.LOG")}, {"OLD.LOG", ""}}),
       {},
       3,
       "tolvarn: error 64: the path of the activity log holds a wildcard: C:\\*.LOG\n"},
      {"LogIsTheNumberList",
       with({{Configured, configuration("FAXIN.LOG", "NUMBERS.TXT", "NUMBERS.TXT")}}),
       {},
       3,
       "tolvarn: error 55: the number list C:\\NUMBERS.TXT is open already as another of the "
       "run's files: TOLVARN.CFG names it twice\n"},
      {"NumberListIsADirectory",
       with({{"NUMBERS.TXT", "<none>"}, {"NUMBERS.TXT/", ""}}),
       {},
       3,
       "tolvarn: error 75: access to the number list C:\\NUMBERS.TXT was denied (a directory, "
       "or no permission)\n"},
      {"ReadOnlyActivityLog",
       with({{"TOLVARN.LOG", ""}}),
       {"TOLVARN.LOG"},
       3,
       "tolvarn: error 75: the activity log C:\\TOLVARN.LOG cannot be written (read-only, a "
       "directory, or no permission)\n"},
      {"ReadOnlyFaxLog",
       Sound,
       {"FAXIN.LOG"},
       3,
       "tolvarn: error 75: the outcome was logged, but the fax reception log C:\\FAXIN.LOG "
       "could not be deleted (read-only?)\n"},
      {"SocketAsTheFaxLog",
       with({{"FAXIN.LOG", "<socket>"}}),
       {},
       3,
       "tolvarn: error 68: the fax reception log C:\\FAXIN.LOG is a device that is not there (a "
       "socket?)\n"},
      {"FatalStopInTheTrap",
       with({{Configured, configuration("C:\\ FAX\\IN.LOG", "NUMBERS.TXT", "TOLVARN.LOG")}}),
       {},
       255,
       "tolvarn: error 64: the fax reception log \"C:\\ FAX\\IN.LOG\" is no valid DOS file name; "
       "then error 64 (Bad file name): fatal stop\n"},
  };
}

class Diagnostic : public ::testing::TestWithParam<FailedRun> {};

TEST_P(Diagnostic, OneLineOnStandardError) {
  const FailedRun& failed = GetParam();
  ScratchDir dir;
  writeFiles(dir, failed.files);
  for (const auto& name : failed.readOnly) chmod((dir / name).c_str(), 0444);

  const CapturedRun run = runCaptured({}, dir.path());

  EXPECT_EQ(run.exitCode, failed.exitCode) << run.output;
  // Compared whole, so a second line or a missing line end fails as well.
  EXPECT_EQ(run.error, failed.line);
  // The screen's text is all that standard output has, to its usual end.
  if (failed.exitCode == 3) {
    // The fatal stop with 255 is left out, as it does not end with this text.
    EXPECT_THAT(run.output, EndsWith("EXITING WITH ERRORLEVEL 3\r\n"));
  }
  EXPECT_EQ(run.output.find("tolvarn:"), std::string::npos);
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(FailedRuns, Diagnostic, ::testing::ValuesIn(failedRuns()),
                         [](const auto& info) { return std::string(info.param.name); });

// Started with standard output and error closed, the run's files may get
// their numbers: the line then goes nowhere, and never into a file.
TEST(DiagnosticWithoutStandardError, WritesIntoNoFile) {
  // With neither a fax log nor a number list the run is bound to fail, and so has a line to write.
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);

  // The shell closes descriptors 1 and 2 and then becomes the program. An open takes the lowest
  // free number, so a file of the run can end up as 1 or 2, where a line written blindly to
  // standard error would land in it.
  const BinaryRun run =
      runProgram({"sh", "-c", "exec \"$0\" >&- 2>&-", tolvarnBinary()}, dir.path());

  EXPECT_EQ(run.exitCode, 3);
  // Without the log the search for the line in it would prove nothing.
  ASSERT_TRUE(dir.exists("TOLVARN.LOG"));
  EXPECT_EQ(dir.read("TOLVARN.LOG").find("tolvarn:"), std::string::npos) << dir.read("TOLVARN.LOG");
  EXPECT_EQ(dir.read("TOLVARN.CFG"), LocalConfiguration);
}

TEST(DiagnosticOfABreak, NamesWhatTheRunWasDoing) {
  ScratchDir dir;
  // Standard error is kept outside the run's own directory, so that its file is not among the
  // run's files.
  ScratchDir elsewhere;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", "EOF\r\n");
  ASSERT_EQ(mkfifo((dir / "FAXIN.LOG").c_str(), 0644), 0);
  // A writer that writes nothing holds the run in its first read.
  const int writer = ::open((dir / "FAXIN.LOG").c_str(), O_RDWR | O_CLOEXEC);
  // Opened for both reading and writing, a FIFO on Linux waits for no partner. While this
  // descriptor is open the run's read finds no end of file and keeps waiting.
  ASSERT_GE(writer, 0);

  // With sh -c the arguments after the script are $0 and $1, here the program and the file for its
  // standard error. The exec puts the program in the shell's place, so the signal meets the run
  // and not a waiting shell.
  StartedProgram program(
      {"sh", "-c", "exec \"$0\" 2>\"$1\"", tolvarnBinary(), elsewhere / "stderr"}, dir.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Both conditions are needed: a process may also sleep for a moment early in its start, and the
  // log alone does not show that the run has reached its read.
  while (!(dir.exists("TOLVARN.LOG") && program.blocked())) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run never blocked";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  program.signal(SIGTERM);
  const BinaryRun run = program.finish();

  // A break is no failure to the caller: the exit code is 0, and only the line on standard error
  // tells what was cut short.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "*Break*");
  EXPECT_EQ(elsewhere.read("stderr"),
            "tolvarn: break: the run was broken off while reading the fax reception log "
            "C:\\FAXIN.LOG\n");
}

}  // namespace
}  // namespace tolvarn::test

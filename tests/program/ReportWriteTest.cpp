// The report of a decided run on a standard output that is no terminal: the
// lines go out together, in as few writes as the run allows, with the bytes
// they always had.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/RunOutput.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

// The writes to standard output that strace saw.
int standardOutputWrites(const std::string& trace) {
  std::ifstream lines(trace);
  int writes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("write(1,")) ++writes;
  }
  return writes;
}

struct Report {
  const char* name;
  const char* listed;
  int exitCode;
  std::string output;
  int writes;  // the no-match head goes out before the activity log's entry
};

TEST(ReportWrite, TheReportGoesOutTogetherWithItsBytes) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  const Report reports[] = {
      {"match", "+46705550123", 2,
       shownLines({"MATCH DETECTED", " "}) + BannerLines +
           shownLines({" ", "EXITING WITH ERRORLEVEL 2"}),
       1},
      {"no match", "+46705550999", 1,
       shownLines({"NO MATCH DETECTED", " "}) + BannerLines +
           shownLines({" ", "EXITING WITH ERRORLEVEL 1"}),
       2},
  };
  for (const Report& report : reports) {
    SCOPED_TRACE(report.name);
    ScratchDir dir;
    dir.write("TOLVARN.CFG", LocalConfiguration);
    dir.write("FAXIN.LOG", faxLog("+46705550123"));
    dir.write("NUMBERS.TXT", numberList({report.listed}));
    const std::string trace = dir / "trace";
    const BinaryRun run = runProgram({"strace", "-qq", "-e", "trace=write", "-e", "signal=none",
                                      "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", trace,
                                      tolvarnBinary()},
                                     dir.path(), {{"NO_COLOR", "1"}});
    EXPECT_EQ(run.exitCode, report.exitCode);
    EXPECT_THAT(run.output, MatchesRegex(report.output));
    EXPECT_EQ(standardOutputWrites(trace), report.writes);
  }
}

}  // namespace
}  // namespace tolvarn::test

// The activity log made or appended to while another run races for it: the
// header always comes first, and no entry or earlier byte is lost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/ProgramFiles.h"
#include "support/Raised.h"
#include "support/RunBinary.h"
#include "support/RunOutput.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

std::string forwarded(const std::string& sender) { return logEntry(regexQuote(sender), true); }

// Two work directories sharing the activity log on D:.
struct TwoRuns {
  ScratchDir dir;
  std::map<std::string, std::string> environment{{"TOLVARN_DRIVE_D", dir / "D"}};

  TwoRuns() {
    dir.makeDirectory("D");
    dir.write("D/NUMBERS.TXT", numberList({}));
    for (const char* run : {"A", "B"}) {
      dir.makeDirectory(run);
      dir.write(std::string(run) + "/TOLVARN.CFG", SharedConfiguration);
    }
    dir.write("A/FAXIN.LOG", faxLog("+46700000001"));
    dir.write("B/FAXIN.LOG", faxLog("+46700000002"));
  }
};

TEST(LogCreation, ARunThatFindsTheNewLogWaitsForItsHeader) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  TwoRuns runs;
  // Run A stalls for half a second each time a call on the log's name
  // returns: right after the new log has its name, the widest window
  // another run could find it in.
  StartedProgram first(underStrace(tolvarnBinary(), runs.dir / "D/TOLVARN.LOG",
                                   "openat,linkat:delay_exit=500000"),
                       runs.dir / "A", runs.environment);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!runs.dir.exists("D/TOLVARN.LOG")) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the log never appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const BinaryRun second = runTolvarn(runs.dir / "B", runs.environment);
  const BinaryRun firstRun = first.finish();

  EXPECT_EQ(firstRun.exitCode, 1) << firstRun.output;
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_THAT(runs.dir.read("D/TOLVARN.LOG"),
              MatchesRegex(LogHeader + forwarded("+46700000002") + forwarded("+46700000001")));
}

TEST(LogCreation, AnAppendThatMissesTheLogNeverEmptiesIt) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  TwoRuns runs;
  const std::string earlier = "an entry of an earlier run\r\n";
  runs.dir.write("D/TOLVARN.LOG", earlier);
  // The append's open finds no file, as when the log vanished and came
  // back between two calls: the creation that follows meets the log.
  const BinaryRun run = runProgram(underStrace(tolvarnBinary(), runs.dir / "D/TOLVARN.LOG",
                                               "openat:error=ENOENT:when=1"),
                                   runs.dir / "A", runs.environment);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_THAT(runs.dir.read("D/TOLVARN.LOG"), MatchesRegex(earlier + forwarded("+46700000001")));
  EXPECT_FALSE(runs.dir.exists("A/FAXIN.LOG"));
}

}  // namespace
}  // namespace tolvarn::test

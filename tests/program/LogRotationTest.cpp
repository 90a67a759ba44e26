// The activity log renamed away while runs go on, as a rotation does it: the
// run that makes the new log is the one that writes its header, so the new
// log always starts with it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/Raised.h"
#include "support/RunBinary.h"
#include "support/RunOutput.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

const std::string Earlier = "an entry of an earlier run\r\n";

// The log is renamed away after the run looked it up and found it, before
// the run opens it: the run stalls a second in that lookup.
TEST(LogRotation, ALogRenamedAwayAfterTheLookupIsMadeAgainWithItsHeader) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({}));
  dir.write("FAXIN.LOG", faxLog("+46700000001"));
  dir.write("TOLVARN.LOG", Earlier);
  StartedProgram run(underStrace(tolvarnBinary(), dir / "TOLVARN.LOG",
                                 "newfstatat:delay_exit=1000000:when=1"),
                     dir.path());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(std::rename((dir / "TOLVARN.LOG").c_str(), (dir / "TOLVARN.001").c_str()), 0);
  const BinaryRun finished = run.finish();

  EXPECT_EQ(finished.exitCode, 1) << finished.output;
  EXPECT_EQ(dir.read("TOLVARN.001"), Earlier);
  EXPECT_THAT(dir.read("TOLVARN.LOG"),
              MatchesRegex(LogHeader + logEntry(regexQuote("+46700000001"), true)));
}

// Runs in three directories share one log on D:, which is renamed away
// while they run, round after round.
TEST(LogRotation, EveryNewLogStartsWithItsHeader) {
  if (!TOLVARN_RACE_LOOPS) GTEST_SKIP() << "race loops run in the plain build only";
  constexpr int Rounds = 60;
  const std::vector<std::string> senders = {"+46700000001", "+46700000002", "+46700000003"};
  ScratchDir dir;
  const std::map<std::string, std::string> environment{{"TOLVARN_DRIVE_D", dir / "D"}};
  dir.makeDirectory("D");
  dir.write("D/NUMBERS.TXT", numberList({}));
  for (std::size_t i = 0; i < senders.size(); ++i) {
    const std::string work = "W" + std::to_string(i);
    dir.makeDirectory(work);
    dir.write(work + "/TOLVARN.CFG", SharedConfiguration);
  }
  const std::string anyEntry = logEntry("\\+4670000000[123]", true);

  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::remove((dir / "D/TOLVARN.LOG").c_str());
    dir.write("D/TOLVARN.LOG", Earlier);
    std::vector<std::unique_ptr<StartedProgram>> runs;
    for (std::size_t i = 0; i < senders.size(); ++i) {
      const std::string work = "W" + std::to_string(i);
      dir.write(work + "/FAXIN.LOG", faxLog(senders[i]));
      runs.push_back(
          std::make_unique<StartedProgram>(std::vector<std::string>{tolvarnBinary()},
                                           dir / work, environment));
    }
    // Later in each round, so that the rename meets the runs at every step.
    std::this_thread::sleep_for(std::chrono::microseconds(100 * (round % 20)));
    ASSERT_EQ(std::rename((dir / "D/TOLVARN.LOG").c_str(), (dir / "D/TOLVARN.OLD").c_str()), 0);
    for (auto& run : runs) EXPECT_EQ(run->finish().exitCode, 1);

    EXPECT_THAT(dir.read("D/TOLVARN.OLD"), MatchesRegex(Earlier + "(" + anyEntry + ")*"));
    if (dir.exists("D/TOLVARN.LOG")) {
      EXPECT_THAT(dir.read("D/TOLVARN.LOG"), MatchesRegex(LogHeader + "(" + anyEntry + ")+"));
    }
  }
}

}  // namespace
}  // namespace tolvarn::test

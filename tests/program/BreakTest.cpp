// The break for real: a signal while the run is blocked. A FIFO as the fax
// reception log, held by a writer that writes nothing, holds the run in its
// first read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

class BreakWhileBlocked : public ::testing::TestWithParam<int> {};

TEST_P(BreakWhileBlocked, EndsWithExitCodeZeroAndKeepsEverything) {
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({}));
  ASSERT_EQ(mkfifo((dir / "FAXIN.LOG").c_str(), 0644), 0);
  // Both ways, so that this open waits for nobody.
  const int writer = ::open((dir / "FAXIN.LOG").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);

  StartedProgram program({tolvarnBinary()}, dir.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(dir.exists("TOLVARN.LOG") && program.blocked())) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run never blocked";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  program.signal(GetParam());
  const BinaryRun run = program.finish();

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "*Break*");
  // The log created before the break is there, whole; nothing was deleted.
  EXPECT_THAT(dir.read("TOLVARN.LOG"),
              MatchesRegex("\\*\\*\\*\\* TOLVARN LOG Created on [0-9-]{10} at [0-9:]{8} "
                           "\\*\\*\\*\\*\r\n \r\n"));
  EXPECT_TRUE(dir.exists("FAXIN.LOG"));
  EXPECT_TRUE(dir.exists("NUMBERS.TXT"));
  ::close(writer);
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakWhileBlocked, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGINT    ? "Interrupt"
                                              : info.param == SIGTERM ? "Terminate"
                                                                      : "HangUp");
                         });

// Once the fax reception log is being deleted the outcome stands: a break
// then (a shutdown, a hook's time limit) neither hides the decision nor
// kills the run.
class BreakAfterTheDeletion : public ::testing::TestWithParam<int> {};

TEST_P(BreakAfterTheDeletion, TheRunStillEndsWithItsDecision) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({"+46315550199"}));
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
  // The signal arrives as the deletion's system call starts.
  const BinaryRun run = runProgram(
      underStrace(tolvarnBinary(), dir / "FAXIN.LOG",
                  "unlink,unlinkat:signal=" + std::to_string(GetParam())),
      dir.path());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(run.output.find("*Break*"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("EXITING WITH ERRORLEVEL 2"), std::string::npos) << run.output;
  EXPECT_FALSE(dir.exists("FAXIN.LOG"));
  EXPECT_THAT(dir.read("TOLVARN.LOG"), ::testing::HasSubstr("+46315550199 was not forwarded"));
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakAfterTheDeletion,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP), [](const auto& info) {
                           return std::string(info.param == SIGINT    ? "Interrupt"
                                              : info.param == SIGTERM ? "Terminate"
                                                                      : "HangUp");
                         });

// Under nohup a hang-up is ignored before the run starts, and stays so.
TEST(InheritedIgnore, AnIgnoredHangUpIsNoBreak) {
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({}));
  ASSERT_EQ(mkfifo((dir / "FAXIN.LOG").c_str(), 0644), 0);
  const int writer = ::open((dir / "FAXIN.LOG").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);

  StartedProgram program({"sh", "-c", "trap '' HUP; exec \"$0\"", tolvarnBinary()}, dir.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(dir.exists("TOLVARN.LOG") && program.blocked())) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run never blocked";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  program.signal(SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(program.blocked()) << "the hang-up ended the wait";
  // Writing the fax log lets the run go on: it decides, and then fails only
  // because a FIFO is no file that a deletion finds.
  const std::string record = faxLog("+46705550123");
  EXPECT_EQ(::write(writer, record.data(), record.size()), static_cast<ssize_t>(record.size()));
  ::close(writer);
  const BinaryRun run = program.finish();
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_NE(run.output.find("NO MATCH DETECTED"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("*Break*"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tolvarn::test

// The break for real: a signal while the run is blocked. A FIFO as the fax
// reception log holds the run in its open until a writer comes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

// Whether the process sleeps in the kernel, as it does in the FIFO's open.
bool blocked(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'S';
}

class BreakWhileBlocked : public ::testing::TestWithParam<int> {};

TEST_P(BreakWhileBlocked, EndsWithExitCodeZeroAndKeepsEverything) {
  ScratchDir dir;
  dir.write("TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n");
  dir.write("NUMBERS.TXT", "EOF\r\n");
  ASSERT_EQ(mkfifo((dir / "FAXIN.LOG").c_str(), 0644), 0);

  StartedProgram program({tolvarnBinary()}, dir.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(dir.exists("TOLVARN.LOG") && blocked(program.pid()))) {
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
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakWhileBlocked, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGINT    ? "Interrupt"
                                              : info.param == SIGTERM ? "Terminate"
                                                                      : "HangUp");
                         });

}  // namespace
}  // namespace tolvarn::test

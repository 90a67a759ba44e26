// The break inside one long read of items: noticed at the next system read
// of the file or device, not only when the read of items ends, since one
// item from a FIFO can be endless. Once the fax reception log's deletion has
// begun the outcome stands (BreakTest).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

struct FedCase {
  const char* name;
  const char* fifo;  // the run's file that is a FIFO the test feeds NUL bytes
  int signal;
};

void PrintTo(const FedCase& c, std::ostream* os) { *os << c.name; }

const FedCase fedCases[] = {
    {"FaxLogTerminate", "FAXIN.LOG", SIGTERM},
    {"NumberListInterrupt", "NUMBERS.TXT", SIGINT},
    {"NumberListHangUp", "NUMBERS.TXT", SIGHUP},
};

class BreakWhileFed : public ::testing::TestWithParam<FedCase> {};

// NUL bytes are never part of an item: a FIFO that never stops giving them
// holds the run in one read of items for as long as it is fed.
TEST_P(BreakWhileFed, EndsWhileTheBytesStillCome) {
  const FedCase& c = GetParam();
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({"+46705550123"}));
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
  std::filesystem::remove(dir / c.fifo);
  ASSERT_EQ(mkfifo((dir / c.fifo).c_str(), 0644), 0);
  // Both ways, so that neither this open nor the run's waits for the other.
  const int feeder = ::open((dir / c.fifo).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(feeder, 0);

  StartedProgram program({tolvarnBinary()}, dir.path());
  // A megabyte written whole has been taken by the run, but for what the
  // FIFO holds: the run is inside the read when the break comes.
  const std::vector<char> nuls(64 * 1024, '\0');
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(::write(feeder, nuls.data(), nuls.size()), static_cast<ssize_t>(nuls.size()));
  }
  program.signal(c.signal);

  // Fed on until the run has ended, for ten seconds at most.
  std::atomic<bool> ended{false};
  bool stillFedAtTheEnd = true;
  std::thread feeding([&] {
    const int flags = fcntl(feeder, F_GETFL);
    fcntl(feeder, F_SETFL, flags | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended) {
      if (std::chrono::steady_clock::now() > deadline) {
        stillFedAtTheEnd = false;
        break;
      }
      if (::write(feeder, nuls.data(), nuls.size()) < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    // An end of the data lets a run that never saw the break go on.
    ::close(feeder);
  });
  const BinaryRun run = program.finish();
  ended = true;
  feeding.join();

  EXPECT_TRUE(stillFedAtTheEnd) << "the run went on reading for ten seconds after the break";
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "*Break*");
  EXPECT_TRUE(dir.exists("FAXIN.LOG"));
  EXPECT_FALSE(dir.read("TOLVARN.LOG").empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BreakWhileFed, ::testing::ValuesIn(fedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file: NUL bytes written as data (no hole) are passed over as they are
// read, eight megabytes of them in blocks of 32 KiB. The signal comes as the
// third block is read, and no fourth block is asked for.
TEST(BreakInAFile, NoBlockIsReadAfterTheOneItCameIn) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  ScratchDir dir;
  ScratchDir elsewhere;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", std::string(std::size_t{8} << 20, '\0') + numberList({}));
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
  const std::string list = dir / "NUMBERS.TXT";
  const std::string trace = elsewhere / "trace";
  const BinaryRun run = runProgram(
      {"strace", "--quiet=attach,exit,path-resolution", "-o", trace, "-E",
       "ASAN_OPTIONS=detect_leaks=0", "-P", list, "-e", "trace=read",
       "-e", "inject=read:signal=" + std::to_string(SIGTERM) + ":when=3", tolvarnBinary()},
      dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "*Break*");
  EXPECT_TRUE(dir.exists("FAXIN.LOG"));
  std::ifstream lines(trace);
  int reads = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("read(", 0) == 0) ++reads;
  }
  EXPECT_EQ(reads, 3) << "the list is 256 blocks long";
}

}  // namespace
}  // namespace tolvarn::test

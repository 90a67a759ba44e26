// tolvarn --check reads a bounded amount of each file, whatever it is: a
// hole is skipped, not read, and no more than 64 MiB of one file's data is
// read, past which the check says the file was not read to its end. The
// bound is in the bytes the check reads, as strace sees them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::uint64_t MiB = 1 << 20;
constexpr const char* CutShort = "could not be read to its end";

// The bytes all read calls of a traced run returned.
std::uint64_t bytesRead(const std::string& trace) {
  std::ifstream in(trace);
  std::uint64_t total = 0;
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.rfind("= ");
    if (line.rfind("read(", 0) != 0 || equals == std::string::npos) continue;
    std::istringstream value(line.substr(equals + 2));
    long long count = 0;
    if (value >> count && count > 0) total += static_cast<std::uint64_t>(count);
  }
  return total;
}

struct TracedCheck {
  BinaryRun run;
  std::uint64_t bytesRead;
};

TracedCheck tracedCheck(const ScratchDir& dir, const ScratchDir& elsewhere) {
  const std::string trace = elsewhere / "trace";
  // LeakSanitizer cannot work under a tracer.
  BinaryRun run = runProgram({"strace", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
                              "trace=read", "-o", trace, tolvarnBinary(), "--check"},
                             dir.path());
  return {std::move(run), bytesRead(trace)};
}

void setUp(const ScratchDir& dir) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({"+46315550199"}));
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
}

// The data at the start, then holes to 3 GiB: the holes hold no data to read.
TEST(CheckBound, HolesAreSkipped) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  ScratchDir dir;
  ScratchDir elsewhere;
  setUp(dir);
  for (const char* name : {"NUMBERS.TXT", "FAXIN.LOG"}) {
    ASSERT_EQ(::truncate((dir / name).c_str(), 3 * 1024 * MiB), 0);
  }
  const TracedCheck check = tracedCheck(dir, elsewhere);
  EXPECT_EQ(check.run.exitCode, 0) << check.run.output;
  EXPECT_THAT(check.run.output, Not(HasSubstr(CutShort)));
  EXPECT_LT(check.bytesRead, 4 * MiB);
}

// NULs written out, which are data to the host: the check stops at 64 MiB of
// them, and says so once.
TEST(CheckBound, NoMoreThan64MiBOfAFileAreRead) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  ScratchDir dir;
  ScratchDir elsewhere;
  setUp(dir);
  {
    std::ofstream list(dir / "NUMBERS.TXT", std::ios::binary | std::ios::app);
    const std::string block(MiB, '\0');
    for (int i = 0; i < 80; ++i) list << block;
  }
  const TracedCheck check = tracedCheck(dir, elsewhere);
  EXPECT_EQ(check.run.exitCode, 1) << check.run.output;
  const std::string warning =
      "warning: C:\\NUMBERS.TXT holds more than the 64 MiB of data a check reads: it " +
      std::string(CutShort) + ", and what lies beyond is unchecked\n";
  EXPECT_THAT(check.run.output, HasSubstr(warning));
  EXPECT_EQ(check.run.output.find(warning), check.run.output.rfind(warning));
  EXPECT_GE(check.bytesRead, 64 * MiB);
  EXPECT_LT(check.bytesRead, 65 * MiB);
}

}  // namespace
}  // namespace tolvarn::test

// A FIFO that nobody writes (or reads), put where one of the run's files
// belongs, ends the run at once as a file that cannot be opened: no open
// waits for ever, and the fax reception log is kept.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

struct FifoCase {
  const char* name;
  const char* fifo;
  const char* diagnostic;
};

void PrintTo(const FifoCase& c, std::ostream* os) { *os << c.name; }

const FifoCase fifoCases[] = {
    {"Configuration", "TOLVARN.CFG", "tolvarn: error 75: reading C:\\TOLVARN.CFG was refused\n"},
    {"NumberList", "NUMBERS.TXT",
     "tolvarn: error 75: access to the number list C:\\NUMBERS.TXT was denied (a directory, or "
     "no permission)\n"},
    {"FaxLog", "FAXIN.LOG",
     "tolvarn: error 75: access to the fax reception log C:\\FAXIN.LOG was denied (a directory, "
     "or no permission)\n"},
    // Written, a FIFO would wait for its reader.
    {"ActivityLog", "TOLVARN.LOG",
     "tolvarn: error 75: the activity log C:\\TOLVARN.LOG cannot be written (read-only, a "
     "directory, or no permission)\n"},
};

class FifoInPlace : public ::testing::TestWithParam<FifoCase> {};

TEST_P(FifoInPlace, FailsAtOnceAndKeepsTheFaxLog) {
  const FifoCase& c = GetParam();
  ScratchDir dir;
  ScratchDir elsewhere;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("NUMBERS.TXT", numberList({"+46705550123"}));
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
  std::filesystem::remove(dir / c.fifo);
  ASSERT_EQ(mkfifo((dir / c.fifo).c_str(), 0644), 0);

  // A run that waited would be stopped by timeout, with its own exit code.
  const BinaryRun run = runProgram({"sh", "-c", "exec timeout 10 \"$0\" 2>\"$1\"",
                                    tolvarnBinary(), elsewhere / "stderr"},
                                   dir.path());
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_EQ(elsewhere.read("stderr"), c.diagnostic);
  EXPECT_TRUE(dir.exists("FAXIN.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Files, FifoInPlace, ::testing::ValuesIn(fifoCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn::test

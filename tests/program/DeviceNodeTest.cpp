// A device node reached by a file's name (a drive mapped to /dev, or a node
// made inside a drive) is none of DOS's devices: it fails at once as access
// denied, and the fax reception log is kept. /dev/zero read as a file would
// give NUL bytes for ever, one system read after another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

struct DeviceCase {
  const char* name;
  const char* faxLog;
  const char* numberList;
  const char* diagnostic;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

const DeviceCase deviceCases[] = {
    {"ZeroAsFaxLog", "X:\\ZERO", "NUMBERS.TXT",
     "tolvarn: error 75: access to the fax reception log X:\\ZERO was denied (a directory, or "
     "no permission)\n"},
    {"ZeroAsNumberList", "FAXIN.LOG", "X:\\ZERO",
     "tolvarn: error 75: access to the number list X:\\ZERO was denied (a directory, or no "
     "permission)\n"},
    {"RandomAsNumberList", "FAXIN.LOG", "x:\\urandom",
     "tolvarn: error 75: access to the number list X:\\URANDOM was denied (a directory, or no "
     "permission)\n"},
    // The host's null device by its own name is not DOS's NUL.
    {"NullByItsHostName", "FAXIN.LOG", "X:\\NULL",
     "tolvarn: error 75: access to the number list X:\\NULL was denied (a directory, or no "
     "permission)\n"},
};

class DeviceNodeInPlace : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceNodeInPlace, FailsAtOnceAsAccessDenied) {
  const DeviceCase& c = GetParam();
  ScratchDir dir;
  ScratchDir elsewhere;
  dir.write("TOLVARN.CFG", configuration(c.faxLog, c.numberList, "TOLVARN.LOG"));
  dir.write("NUMBERS.TXT", numberList({"+46705550123"}));
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
  // A run that spun would be stopped by timeout, with its own exit code.
  const BinaryRun run = runProgram({"sh", "-c", "exec timeout -s KILL 10 \"$0\" 2>\"$1\"",
                                    tolvarnBinary(), elsewhere / "stderr"},
                                   dir.path(), {{"TOLVARN_DRIVE_X", "/dev"}});
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_EQ(elsewhere.read("stderr"), c.diagnostic);
  EXPECT_TRUE(dir.exists("FAXIN.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Nodes, DeviceNodeInPlace, ::testing::ValuesIn(deviceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The check says what the run does: each of the three files as /dev/zero by
// a file's name fails, and the check says so (exit 3).
TEST(DeviceNodeChecked, EachRoleIsNoOrdinaryFile) {
  const struct {
    const char* faxLog;
    const char* numberList;
    const char* activityLog;
    const char* line;
  } cases[] = {
      {"X:\\ZERO", "NUMBERS.TXT", "TOLVARN.LOG",
       "error: the fax reception log X:\\ZERO is no ordinary file (a FIFO, a socket or a device "
       "node): a run cannot read it as one"},
      {"FAXIN.LOG", "X:\\ZERO", "TOLVARN.LOG",
       "error: the number list X:\\ZERO is no ordinary file (a FIFO, a socket or a device node): "
       "a run cannot read it as one"},
      {"FAXIN.LOG", "NUMBERS.TXT", "X:\\ZERO",
       "error: the activity log X:\\ZERO is no ordinary file (a FIFO, a socket or a device "
       "node): a run cannot append to it"},
  };
  for (const auto& c : cases) {
    for (const bool check : {true, false}) {
      ScratchDir dir;
      dir.write("TOLVARN.CFG", configuration(c.faxLog, c.numberList, c.activityLog));
      dir.write("NUMBERS.TXT", numberList({"+46705550123"}));
      dir.write("FAXIN.LOG", faxLog("+46315550199"));
      std::vector<std::string> argv{"timeout", "-s", "KILL", "10", tolvarnBinary()};
      if (check) argv.push_back("--check");
      const BinaryRun run = runProgram(argv, dir.path(), {{"TOLVARN_DRIVE_X", "/dev"}});
      EXPECT_EQ(run.exitCode, 3) << c.line << "\n" << run.output;
      if (check) {
        EXPECT_NE(run.output.find(std::string(c.line) + "\n"), std::string::npos) << run.output;
      }
    }
  }
}

// DOS's own device still reads as the empty file it always was: the list
// ends before its first item.
TEST(DosDevice, NulAsTheNumberListIsAnEmptyList) {
  ScratchDir dir;
  ScratchDir elsewhere;
  dir.write("TOLVARN.CFG", configuration("FAXIN.LOG", "NUL", "TOLVARN.LOG"));
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
  const BinaryRun run = runProgram({"sh", "-c", "exec \"$0\" 2>\"$1\"", tolvarnBinary(),
                                    elsewhere / "stderr"},
                                   dir.path(), {{"TOLVARN_DRIVE_X", "/dev"}});
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_EQ(elsewhere.read("stderr").rfind("tolvarn: error 62", 0), 0u) << elsewhere.read("stderr");
}

}  // namespace
}  // namespace tolvarn::test

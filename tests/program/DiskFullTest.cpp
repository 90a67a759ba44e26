// A disk that fills up for real: a tiny tmpfs, mounted in a user and mount
// namespace of the test's own, holds the activity log as drive D:.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/RunOutput.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

// Mounts the tmpfs on full/, copies prefill/ onto it, fills what is left,
// runs the program in work/ with D: on the tmpfs, and copies the tmpfs back
// out to after/ so the test can read it.
constexpr const char* Script = R"(
set -u
mount -t tmpfs -o size=64k tolvarn "$1/full" || exit 1
echo mounted
cp -a "$1/prefill/." "$1/full/"
head -c 1000000 /dev/zero > "$1/full/FILLER" 2>/dev/null
cd "$1/work"
TOLVARN_DRIVE_D="$1/full" "$2" < /dev/null > "$1/stdout" 2> "$1/stderr"
code=$?
cp -a "$1/full/." "$1/after/"
exit $code
)";

bool namespacesRefused(const BinaryRun& run) { return run.output != "mounted\n"; }

const std::string DiskFullLine = "Disk Full......Free some disk space";
const std::string ExitThree = "EXITING WITH ERRORLEVEL 3";

struct Row {
  const char* name;
  bool logExists;  // a log that fills its tmpfs page exactly, so any append needs a new one
  bool listExists;
  int exitCode;
  std::string output;
  std::string errorLine;  // what the run says of it on standard error
};

class DiskFull : public ::testing::TestWithParam<Row> {};

TEST_P(DiskFull, Run) {
  const Row& row = GetParam();
  ScratchDir dir;
  dir.makeDirectory("full");
  dir.makeDirectory("prefill");
  dir.makeDirectory("after");
  dir.makeDirectory("work");
  dir.write("work/TOLVARN.CFG", configuration("FAXIN.LOG", "NUMBERS.TXT", "D:\\TOLVARN.LOG"));
  dir.write("work/FAXIN.LOG", faxLog("+46705550123"));
  if (row.listExists) dir.write("work/NUMBERS.TXT", numberList({"+46087654321"}));
  const std::string oldLog = std::string(4094, 'x') + "\r\n";
  if (row.logExists) dir.write("prefill/TOLVARN.LOG", oldLog);

  const BinaryRun run = runProgram({"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                                    Script, "sh", dir.path(), tolvarnBinary()},
                                   dir.path());
  if (namespacesRefused(run)) {
    if (std::getenv("CI") != nullptr) FAIL() << "CI must be able to mount a tmpfs";
    GTEST_SKIP() << "this host refuses a user and mount namespace";
  }

  EXPECT_EQ(run.exitCode, row.exitCode);
  EXPECT_THAT(dir.read("stdout"), MatchesRegex(row.output));
  EXPECT_EQ(dir.read("stderr"), row.errorLine);
  EXPECT_TRUE(dir.exists("work/FAXIN.LOG")) << "nothing is deleted unless its outcome is on disk";
  if (row.logExists) {
    EXPECT_EQ(dir.read("after/TOLVARN.LOG"), oldLog) << "what was there stays, whole";
  } else {
    EXPECT_EQ(dir.read("after/TOLVARN.LOG"), "") << "the created log stays, empty";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DiskFull,
    ::testing::Values(
        Row{"WhenTheLogIsCreated", false, true, 3, shownLines({DiskFullLine, " ", ExitThree}),
            "tolvarn: error 61: the disk is full: the activity log D:\\TOLVARN.LOG could not "
            "take its lines\n"},
        Row{"WhenTheEntryIsWrittenOut", true, true, 3,
            shownLines({"NO MATCH DETECTED", DiskFullLine, " ", ExitThree}),
            "tolvarn: error 61: the disk is full: the activity log D:\\TOLVARN.LOG could not "
            "take its lines\n"},
        Row{"WhenTheEndOfTheRunWritesTheTrapsLines", true, false, 255,
            shownLines({"File Not Found ERROR.....Check configuration file", " ",
                        "Check path and file name of number data file", " ", ExitThree}) +
                "\r\nDisk full in module TOLVARN1 at address [0-9A-F]{4}:[0-9A-F]{4}\r\n",
            "tolvarn: error 53: no number list C:\\NUMBERS.TXT; then error 61 (Disk full): "
            "fatal stop\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn::test

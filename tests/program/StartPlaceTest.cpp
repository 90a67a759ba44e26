// Where the program is started. With TOLVARN_DRIVE_C naming drive C:, a
// working directory outside it, or below it but through a directory that is
// no 8.3 name, has no DOS name: the current directory would fall back to the
// drive's root, whose TOLVARN.CFG names other files. The run and every option
// that reads the setup refuse there at once with exit code 3 and one line,
// touching nothing; without the variable, drive C: is the working directory
// itself and every place is a start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/CapturedRun.h"
#include "support/ProgramFiles.h"
#include "support/ScratchDir.h"
#include "support/TreeSnapshot.h"

namespace tolvarn::test {
namespace {

using ::testing::MatchesRegex;

const std::string Unlisted = "+46705550123";
const std::string Listed = "+46315550199";

// Two setups: one at drive C:'s root, one in the place the run starts, each
// with a fax a run would decide (and delete).
void writeSetups(const ScratchDir& dir, const std::string& start) {
  for (const std::string& folder : {std::string("C/"), start + "/"}) {
    std::filesystem::create_directories(dir / folder);
    dir.write(folder + "TOLVARN.CFG", LocalConfiguration);
    dir.write(folder + "FAXIN.LOG", faxLog(folder == "C/" ? Unlisted : Listed));
    dir.write(folder + "NUMBERS.TXT", numberList({Listed}));
  }
}

struct Refusal {
  const char* name;
  const char* start;  // where the run starts, relative to the scratch directory
  const char* line;   // the refusal's line, a regular expression
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

const Refusal Refusals[] = {
    {"OutsideDriveC", "ELSEWHERE",
     "tolvarn: the working directory /.*/ELSEWHERE lies outside drive C: \\(TOLVARN_DRIVE_C\\): "
     "start in that directory or below it; nothing was done\n"},
    {"LongNameBelowDriveC", "C/Fax Briefe",
     "tolvarn: the working directory /.*/C/Fax Briefe has no name on drive C: \\(a directory "
     "on the way is no 8\\.3 name\\): start in one whose every directory has an 8\\.3 name; "
     "nothing was done\n"},
    {"LongNameAboveAnEightThreeOne", "C/Long Folder/FAX",
     "tolvarn: the working directory /.*/C/Long Folder/FAX has no name on drive C: .*\n"},
};

const std::vector<std::string> SetupOptions[] = {
    {}, {"--list"}, {"--hold", "+4940123456"}, {"--release", "+46315550199"}, {"--summary"}};

class StartRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(StartRefused, RunAndEveryOptionThatReadsTheSetupTouchNothing) {
  ScratchDir dir;
  writeSetups(dir, GetParam().start);
  const std::map<std::string, std::string> driveC = {{"TOLVARN_DRIVE_C", dir / "C"}};
  const auto before = treeSnapshot(dir.path());

  for (const std::vector<std::string>& arguments : SetupOptions) {
    SCOPED_TRACE(arguments.empty() ? "a run" : arguments.front());
    const CapturedRun run = runCaptured(arguments, dir / GetParam().start, driveC);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, "");
    EXPECT_THAT(run.error, MatchesRegex(GetParam().line));
  }
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

TEST_P(StartRefused, CheckSaysTheSameOnItsOutput) {
  ScratchDir dir;
  writeSetups(dir, GetParam().start);
  const auto before = treeSnapshot(dir.path());

  const CapturedRun run =
      runCaptured({"--check"}, dir / GetParam().start, {{"TOLVARN_DRIVE_C", dir / "C"}});

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.output, MatchesRegex(GetParam().line));
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Places, StartRefused, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The places that are starts: the run decides the fax beside its own
// TOLVARN.CFG (listed: exit 2) and leaves the one at C:'s root.
struct Start {
  const char* name;
  const char* start;
  bool driveVariable;  // TOLVARN_DRIVE_C names the scratch directory's C
};

void PrintTo(const Start& s, std::ostream* out) { *out << s.name; }

const Start Starts[] = {
    {"BelowDriveCThroughEightThreeNames", "C/FAX/IN", true},
    {"LongNameWithoutTheVariable", "C/Fax Briefe", false},
    {"OutsideTheScratchDriveWithoutTheVariable", "ELSEWHERE", false},
};

class StartAccepted : public ::testing::TestWithParam<Start> {};

TEST_P(StartAccepted, RunDecidesTheFaxBesideItsSetup) {
  ScratchDir dir;
  writeSetups(dir, GetParam().start);
  std::map<std::string, std::string> environment;
  if (GetParam().driveVariable) environment["TOLVARN_DRIVE_C"] = dir / "C";

  const CapturedRun run = runCaptured({}, dir / GetParam().start, environment);

  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.error, "");
  EXPECT_FALSE(dir.exists(std::string(GetParam().start) + "/FAXIN.LOG"));
  EXPECT_TRUE(dir.exists("C/FAXIN.LOG"));
  EXPECT_FALSE(dir.exists("C/TOLVARN.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Places, StartAccepted, ::testing::ValuesIn(Starts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn::test

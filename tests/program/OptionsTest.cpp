// The options of the built program: --help and --version answer and touch
// nothing; every other argument is passed over and the run is as always.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/CapturedRun.h"
#include "program/TreeSnapshot.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// A setup a run decides with exit code 1, deleting FAXIN.LOG.
void writeForwardSetup(const ScratchDir& dir) {
  dir.write("TOLVARN.CFG", "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n");
  dir.write("FAXIN.LOG",
            "12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 "
            "OK\"\r\n");
  dir.write("NUMBERS.TXT", "+46087654321\r\nEOF\r\n");
}

const std::string Usage = "Usage: tolvarn [--check | --help | --version]\n";
// The GNU form: name and version, copyright, licence.
const std::string Version =
    "tolvarn [0-9]+\\.[0-9]+\\.[0-9]+\n"
    "Copyright \\(C\\) [0-9]+ The TOLVARN developers\n"
    "License MIT: .*\n"
    "This is free software: you are free to change and redistribute it\\.\n"
    "There is NO WARRANTY, to the extent permitted by law\\.\n";

struct Answer {
  std::vector<std::string> arguments;
  bool help;  // else the version
};

class OptionAnswers : public ::testing::TestWithParam<Answer> {};

TEST_P(OptionAnswers, GoToStandardOutputAndTouchNothing) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const auto before = treeSnapshot(dir.path());

  const CapturedRun run = runCaptured(GetParam().arguments, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  if (GetParam().help) {
    EXPECT_THAT(run.output, StartsWith(Usage));
    EXPECT_THAT(run.output, HasSubstr("--check"));
    EXPECT_THAT(run.output, HasSubstr("--version"));
  } else {
    EXPECT_THAT(run.output, MatchesRegex(Version));
  }
  // Text for the host's tools: no CR, so $(tolvarn --version) compares as it reads.
  EXPECT_EQ(run.output.find('\r'), std::string::npos);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionAnswers,
                         ::testing::Values(Answer{{"--help"}, true}, Answer{{"--version"}, false},
                                           // --help wins over everything, --version over --check
                                           Answer{{"--check", "--help"}, true},
                                           Answer{{"--check", "--version"}, false},
                                           // wherever they stand among other arguments
                                           Answer{{"FAXIN.LOG", "--version"}, false}));

// Every option that prints fails when its text cannot be written: a script
// that reads it must not take nothing for an answer.
class UnwritableAnswer : public ::testing::TestWithParam<std::string> {};

TEST_P(UnwritableAnswer, ExitsThreeOnAFullDevice) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const auto before = treeSnapshot(dir.path());

  const BinaryRun run =
      runProgram({"sh", "-c", "exec \"$@\" >/dev/full", "sh", tolvarnBinary(), GetParam()},
                 dir.path());

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Options, UnwritableAnswer,
                         ::testing::Values("--help", "--version", "--check"),
                         [](const auto& info) { return info.param.substr(2); });

class IgnoredArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(IgnoredArguments, LeaveTheRunAsItWas) {
  ScratchDir dir;
  writeForwardSetup(dir);

  const CapturedRun run = runCaptured(GetParam(), dir.path());

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("EXITING WITH ERRORLEVEL 1\r\n"));
  EXPECT_FALSE(dir.exists("FAXIN.LOG"));
  EXPECT_TRUE(dir.exists("TOLVARN.LOG"));
  EXPECT_EQ(run.error, "") << "a decided run says nothing on standard error";
}

INSTANTIATE_TEST_SUITE_P(Options, IgnoredArguments,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"FAXIN.LOG"},
                                           std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"/?"},
                                           std::vector<std::string>{"--helpme", "--check=no"}));

}  // namespace
}  // namespace tolvarn::test

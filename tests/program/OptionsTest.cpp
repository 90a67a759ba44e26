// The options of the built program: --help and --version answer and touch
// nothing; an argument that begins with - and is no option is refused before
// anything is read; every other argument is passed over and the run is as
// always.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CapturedRun.h"
#include "support/ProgramFiles.h"
#include "support/ScratchDir.h"
#include "support/TreeSnapshot.h"

namespace tolvarn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// A setup a run decides with exit code 1, deleting FAXIN.LOG.
void writeForwardSetup(const ScratchDir& dir) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("FAXIN.LOG",
            "12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 "
            "OK\"\r\n");
  dir.write("NUMBERS.TXT", "+46087654321\r\nEOF\r\n");
}

const std::string Usage =
    "Usage: tolvarn [--time-limit SECONDS] [--check | --list | --hold ID... | --release ID... | --edit | --summary "
    "[--since DATE] [--until DATE] [--by-day | --by-week | --by-month] [--csv] [FILE...] | "
    "--help | --version]\n";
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
    EXPECT_THAT(run.output, HasSubstr("--list"));
    EXPECT_THAT(run.output, HasSubstr("--summary"));
    EXPECT_THAT(run.output, HasSubstr("--hold ID..."));
    EXPECT_THAT(run.output, HasSubstr("--release ID..."));
    EXPECT_THAT(run.output, HasSubstr("--edit"));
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
                                           Answer{{"-h"}, true}, Answer{{"/?"}, true},
                                           // --help wins over everything, --version over --check
                                           Answer{{"--check", "--help"}, true},
                                           Answer{{"--check", "--version"}, false},
                                           Answer{{"--list", "--help"}, true},
                                           Answer{{"--summary", "--csv", "--version"}, false},
                                           Answer{{"--hold", "A", "--help"}, true},
                                           // wherever they stand among other arguments
                                           Answer{{"FAXIN.LOG", "--version"}, false}));

struct Refusal {
  std::vector<std::string> arguments;
  std::string why;  // the first line on standard error, less "tolvarn: " and its end
};

class RefusedArguments : public ::testing::TestWithParam<Refusal> {};

// A mistyped option would otherwise be a real run that deletes the fax log.
TEST_P(RefusedArguments, EndInExitCode3AndTouchNothing) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const auto before = treeSnapshot(dir.path());

  const CapturedRun run = runCaptured(GetParam().arguments, dir.path());

  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error, "tolvarn: " + GetParam().why + "; nothing was done\n" + Usage);
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Options, RefusedArguments,
    ::testing::Values(
        Refusal{{"--chek"}, "unknown option --chek"},
        Refusal{{"--helpme", "--check=no"}, "unknown option --helpme"},
        Refusal{{"FAXIN.LOG", "-x"}, "unknown option -x"},
        Refusal{{"-"}, "unknown option -"},
        // a refusal wins over --help: nothing a mistyped line asks for runs
        Refusal{{"--help", "--chek"}, "unknown option --chek"},
        Refusal{{"--check", "--list"}, "--check and --list do not go together"},
        Refusal{{"--csv"}, "--csv goes only with --summary"},
        Refusal{{"--list", "--since", "2026-12-01"}, "--since goes only with --summary"},
        Refusal{{"--summary", "--since"}, "--since needs a date, YYYY-MM-DD or MM-DD-YYYY"},
        Refusal{{"--summary", "--until", "2026-13-01"},
                "--until 2026-13-01: no date; give YYYY-MM-DD or MM-DD-YYYY"},
        Refusal{{"--summary", "--since", "12/01/2026"},
                "--since 12/01/2026: no date; give YYYY-MM-DD or MM-DD-YYYY"},
        Refusal{{"--summary", "--bogus"}, "unknown option --bogus"},
        Refusal{{"--hold"}, "--hold needs at least one ID, or - for standard input"},
        Refusal{{"--release"}, "--release needs at least one ID, or - for standard input"},
        Refusal{{"--hold", "A", "--release", "B"}, "--hold and --release do not go together"},
        Refusal{{"--release", "A", "--by-day"}, "--by-day goes only with --summary"},
        Refusal{{"--hold", "-4670"}, "unknown option -4670"},
        Refusal{{"--edit", "--list"}, "--edit and --list do not go together"},
        Refusal{{"--edit", "--csv"}, "--csv goes only with --summary"},
        Refusal{{"--edit", "-"}, "unknown option -"},
        // the GNU forms: the value after "=", a missing one named, no abbreviation
        Refusal{{"--summary", "--since="}, "--since needs a date, YYYY-MM-DD or MM-DD-YYYY"},
        Refusal{{"--summary", "--until=13-01-2026"},
                "--until 13-01-2026: no date; give YYYY-MM-DD or MM-DD-YYYY"},
        Refusal{{"--summary", "--csv=yes"}, "--csv takes no value (--csv=yes)"},
        Refusal{{"--sum"}, "unknown option --sum (options are written out whole: --summary)"},
        Refusal{{"--summary", "--by"},
                "unknown option --by (options are written out whole: --by-day or --by-week or "
                "--by-month)"},
        Refusal{{"--summary", "--by-week", "--by-day"}, "--by-week and --by-day do not go together"},
        Refusal{{"--summary", "--by-month", "--csv", "--by-week"},
                "--by-month and --by-week do not go together"},
        Refusal{{"--list", "--by-month"}, "--by-month goes only with --summary"},
        Refusal{{"--he"}, "unknown option --he (options are written out whole: --help)"},
        Refusal{{"--summary", "--until"}, "--until needs a date, YYYY-MM-DD or MM-DD-YYYY"},
        Refusal{{"--list", "--hold", "A"}, "--list and --hold do not go together"}));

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
                         ::testing::Values("--help", "--version", "--check", "--list", "--summary"),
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
                                           // a hook may pass a path
                                           std::vector<std::string>{"/var/spool/fax/FAXIN.LOG"},
                                           std::vector<std::string>{"C:\\FAX", "12-23-2026"}));

// The GNU forms of the options, as a user of comparable tools writes them.
class OptionFormsTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// Each line is the same request: --since with its value after "=" or as the
// next word, and a file named after "--" that begins with "-".
TEST_P(OptionFormsTest, AskForTheSameSummary) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const std::string day1 = "Fax received at 10:00:00 on 12-01-2026 from +4670 was forwarded\r\n";
  const std::string day2 = "Fax received at 10:00:00 on 12-02-2026 from +4671 was not forwarded\r\n";
  dir.write("-LOG", day1 + day2);
  const CapturedRun expected =
      runCaptured({"--summary", "--since", "2026-12-02", "--csv", "./-LOG"}, dir.path());
  ASSERT_EQ(expected.exitCode, 0) << expected.error;
  ASSERT_THAT(expected.output, HasSubstr("+4671"));
  ASSERT_THAT(expected.output, ::testing::Not(HasSubstr("+4670")));

  const CapturedRun run = runCaptured(GetParam(), dir.path());

  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.output, expected.output);
  EXPECT_EQ(run.error, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionFormsTest,
    ::testing::Values(std::vector<std::string>{"--summary", "--since=2026-12-02", "--csv", "--",
                                               "-LOG"},
                      std::vector<std::string>{"--since", "2026-12-02", "--csv", "--summary", "--",
                                               "-LOG"},
                      std::vector<std::string>{"--csv", "--summary", "--since=12-02-2026", "./-LOG"}));

// An option that takes no operand says so of each one given, and answers as
// without them; standard output stays its answer alone.
TEST(Options, AnOperandOfListIsSaidToBeIgnored) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const CapturedRun plain = runCaptured({"--list"}, dir.path());
  ASSERT_EQ(plain.exitCode, 0) << plain.error;

  const CapturedRun run = runCaptured({"--list", "extra", "--", "-x"}, dir.path());

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, plain.output);
  EXPECT_EQ(run.error,
            "tolvarn: extra: ignored; --list takes no operand\n"
            "tolvarn: -x: ignored; --list takes no operand\n");
}

// "--" ends the options of a run too; what follows it is passed over as any
// operand is, and the run decides as always.
TEST(Options, ARunPassesOverWhatFollowsTheEndOfOptions) {
  ScratchDir dir;
  writeForwardSetup(dir);

  const CapturedRun run = runCaptured({"--", "--check", "-x"}, dir.path());

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(dir.exists("FAXIN.LOG"));
  EXPECT_EQ(run.error, "");
}

// An id that begins with "-" is held after "--", where it cannot be an option.
TEST(Options, AnIdAfterTheEndOfOptionsIsHeld) {
  ScratchDir dir;
  writeForwardSetup(dir);

  const CapturedRun run = runCaptured({"--hold", "--", "-4670"}, dir.path());

  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.output, "-4670: held\n");
  EXPECT_THAT(dir.read("NUMBERS.TXT"), HasSubstr("-4670\r\nEOF"));
}

}  // namespace
}  // namespace tolvarn::test

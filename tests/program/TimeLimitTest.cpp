// --time-limit, as the fax hook gives it: the work in a session of its own,
// ended past the limit with exit code 3 and a line that says so; a value
// that is no number of seconds is refused before anything is read; and a
// plain run without it makes no process and reads nothing of the hook's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"
#include "support/TreeSnapshot.h"

namespace tolvarn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A setup a run decides with exit code 1, deleting FAXIN.LOG.
void writeForwardSetup(const ScratchDir& dir) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("FAXIN.LOG", faxLog("+46705550123"));
  dir.write("NUMBERS.TXT", numberList({"+46087654321"}));
}

// The program with the arguments, its standard error after its output.
BinaryRun runJoined(std::vector<std::string> arguments, const std::string& directory) {
  std::vector<std::string> argv{"sh", "-c", "exec \"$0\" \"$@\" 2>&1", tolvarnBinary()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runProgram(argv, directory);
}

class WithinTheLimit : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WithinTheLimit, TheRunDecidesAsWithout) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const BinaryRun run = runJoined(GetParam(), dir.path());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr("EXITING WITH ERRORLEVEL 1"));
  EXPECT_FALSE(dir.exists("FAXIN.LOG"));
  EXPECT_THAT(dir.read("TOLVARN.LOG"), HasSubstr("+46705550123 was forwarded"));
}

INSTANTIATE_TEST_SUITE_P(TimeLimit, WithinTheLimit,
                         ::testing::Values(std::vector<std::string>{"--time-limit=60"},
                                           std::vector<std::string>{"--time-limit", "60"},
                                           std::vector<std::string>{"--time-limit=999999999"}));

// The change waits for the list's lock, which flock holds past the limit.
TEST(TimeLimit, EndsTheWorkPastItWithExitCode3AndALine) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const auto before = treeSnapshot(dir.path());
  const BinaryRun run = runProgram(
      {"sh", "-c",
       "flock -o .NUMBERS.TXT.tolvarn-lock sh -c '\"$0\" --time-limit=1 --hold A 2>&1; "
       "echo \"exit $?\"' \"$0\"",
       tolvarnBinary()},
      dir.path());
  EXPECT_EQ(run.output,
            "tolvarn: C:\\NUMBERS.TXT: waiting for another change of the list to end\n"
            "tolvarn: the run went past its time limit (1 s) and was ended\n"
            "exit 3\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "+46087654321\r\nEOF\r\n");
  // Nothing but the lock that flock made.
  const auto after = treeSnapshot(dir.path());
  EXPECT_EQ(after.size(), before.size() + 1);
}

// The process started is killed, as a fax server kills its hook's process
// group, while the work waits for the lock: the work, in its own session,
// goes on once the lock is free, and ends whole.
TEST(TimeLimit, TheWorkIsInASessionOfItsOwnAndOutlivesItsStarter) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const BinaryRun run = runProgram(
      {"sh", "-c",
       "exec 9>.NUMBERS.TXT.tolvarn-lock; flock 9\n"
       "\"$0\" --time-limit=60 --hold A >out 2>err 9>&- &\n"
       "started=$!\n"
       "until work=$(cat /proc/$started/task/$started/children 2>/dev/null) && "
       "[ -n \"$work\" ]; do sleep 0.01; done\n"
       "work=${work%% *}\n"
       "until grep -q waiting err; do sleep 0.01; done\n"
       "set -- $(cat /proc/$work/stat)\n"
       "[ \"$6\" = \"$work\" ] && echo 'a session of its own'\n"
       "kill -KILL $started; wait $started; echo \"started: $?\"\n"
       "flock -u 9\n"
       "until [ -s out ]; do sleep 0.01; done; cat out",
       tolvarnBinary()},
      dir.path());
  EXPECT_EQ(run.output, "a session of its own\nstarted: 137\nA: held\n");
  EXPECT_EQ(dir.read("NUMBERS.TXT"), "+46087654321\r\nA\r\nEOF\r\n");
}

struct Refusal {
  std::vector<std::string> arguments;
  std::string why;
};

class TimeLimitRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(TimeLimitRefused, BeforeAnythingIsRead) {
  ScratchDir dir;
  writeForwardSetup(dir);
  const auto before = treeSnapshot(dir.path());
  const BinaryRun run = runJoined(GetParam().arguments, dir.path());
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.output, ::testing::StartsWith("tolvarn: " + GetParam().why +
                                                "; nothing was done\nUsage: tolvarn "));
  EXPECT_EQ(treeSnapshot(dir.path()), before);
}

const std::string Give = ": give a number of seconds from 1 to 999999999";

INSTANTIATE_TEST_SUITE_P(
    TimeLimit, TimeLimitRefused,
    ::testing::Values(
        Refusal{{"--time-limit=0"}, "--time-limit 0" + Give},
        Refusal{{"--time-limit=01"}, "--time-limit 01" + Give},
        Refusal{{"--time-limit=-5"}, "--time-limit -5" + Give},
        Refusal{{"--time-limit=1.5"}, "--time-limit 1.5" + Give},
        Refusal{{"--time-limit=1000000000"}, "--time-limit 1000000000" + Give},
        Refusal{{"--time-limit= 5"}, "--time-limit  5" + Give},
        Refusal{{"--check", "--time-limit", "x"}, "--time-limit x" + Give},
        Refusal{{"--time-limit"}, "--time-limit needs a number of seconds from 1 to 999999999"}));

// strace's trace of a run: its processes, its sessions and every file it
// names, with the hook's variables set.
std::string traceOf(const std::vector<std::string>& arguments, const ScratchDir& dir) {
  const ScratchDir traces;
  // (A sanitizer build's leak check makes a process of its own at the exit,
  // and cannot work under a tracer.)
  std::vector<std::string> argv{"strace", "-f", "-qq", "-o", traces / "trace", "-E",
                                "ASAN_OPTIONS=detect_leaks=0", "-e",
                                "trace=%process,%file,setsid", tolvarnBinary()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  runProgram(argv, dir.path(),
             {{"TOLVARN_HOOK_CONF", dir / "hook.conf"}, {"RUN_TIMEOUT", "1"}});
  return traces.read("trace");
}

// A plain run reads no setting of the hook's, even with the hook's variables
// set and its settings file beside it, and starts no process; with the
// limit it makes the one that works.
TEST(TimeLimit, APlainRunMakesNoProcessAndReadsNoSettings) {
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  ScratchDir dir;
  writeForwardSetup(dir);
  dir.write("hook.conf", "RUN_TIMEOUT=1\n");
  const std::string plain = traceOf({}, dir);
  EXPECT_THAT(plain, HasSubstr("exit_group(1)"));
  EXPECT_THAT(plain, Not(HasSubstr("clone")));
  EXPECT_THAT(plain, Not(HasSubstr("fork")));
  EXPECT_THAT(plain, Not(HasSubstr("hook.conf")));
  EXPECT_THAT(plain, Not(HasSubstr("setsid")));

  writeForwardSetup(dir);
  const std::string limited = traceOf({"--time-limit=60"}, dir);
  EXPECT_THAT(limited, HasSubstr("clone"));
  EXPECT_THAT(limited, HasSubstr("setsid"));
  EXPECT_THAT(limited, Not(HasSubstr("hook.conf")));
}

}  // namespace
}  // namespace tolvarn::test

// One file named twice in TOLVARN.CFG, under spellings or links that the
// host folds to one file: the second open fails as a spelled duplicate does,
// and neither name loses a byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "support/CapturedRun.h"
#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

// Sets up a scratch directory in which two of the three configured paths lead to one host file,
// runs the program there, and checks that it refuses the pair and leaves the files as they were. A
// row of Cases carries the paths, the drive variables and a function that makes the files and
// returns the bytes to compare afterwards. The last test repeats one clash under strace to see
// which lock calls were made. Log holds a header and an entry, so a lost or an appended entry
// would show.
const std::string Log = "**** TOLVARN LOG Created on 12-01-2026 at 08:00:00 ****\r\n \r\n"
                        "Fax received at 08:01:00 on 12-01-2026 from +46700000009 was forwarded\r\n";
const std::string FaxLog = faxLog("+46705550123");
const std::string NumberList = numberList({"+46315550199"});

struct Case {
  const char* name;
  std::string faxLogPath;
  std::string numberListPath;
  std::string activityLogPath;
  // Makes the files; returns the names (relative) whose bytes must not change.
  std::function<std::map<std::string, std::string>(const ScratchDir&)> make;
  // The placeholder is needed because the table is built before the test makes its scratch
  // directory.
  std::map<std::string, std::string> environment;  // "$" stands for the scratch directory
};

// For clashes that come from spelling alone: one log exists, and two of the case's paths lead to
// it.
std::map<std::string, std::string> oneLog(const ScratchDir& dir) {
  dir.write("TOLVARN.LOG", Log);
  dir.write("NUMBERS.TXT", NumberList);
  return {{"TOLVARN.LOG", Log}, {"NUMBERS.TXT", NumberList}};
}

// FAXIN.LOG is returned as well as TOLVARN.LOG because deleting one hard link leaves the bytes
// readable through the other: a deletion shows only if both names are checked.
std::map<std::string, std::string> linkedLog(const ScratchDir& dir, bool symbolic) {
  dir.write("TOLVARN.LOG", Log);
  dir.write("NUMBERS.TXT", NumberList);
  if (symbolic) {
    std::filesystem::create_symlink(dir / "TOLVARN.LOG", dir / "FAXIN.LOG");
  } else {
    std::filesystem::create_hard_link(dir / "TOLVARN.LOG", dir / "FAXIN.LOG");
  }
  return {{"TOLVARN.LOG", Log}, {"FAXIN.LOG", Log}, {"NUMBERS.TXT", NumberList}};
}

std::map<std::string, std::string> linkedList(const ScratchDir& dir) {
  dir.write("FAXIN.LOG", FaxLog);
  dir.write("TOLVARN.LOG", Log);
  // Here the fax log is a file of its own; the number list and the activity log share one, so a
  // byte appended to the log would show in the list too.
  std::filesystem::create_hard_link(dir / "TOLVARN.LOG", dir / "NUMBERS.TXT");
  return {{"FAXIN.LOG", FaxLog}, {"TOLVARN.LOG", Log}};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would dump the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case Cases[] = {
    {"RootedAndRelative", "/TOLVARN.LOG", "NUMBERS.TXT", "TOLVARN.LOG", oneLog, {}},
    {"SlashAndBackslash", "C:/TOLVARN.LOG", "NUMBERS.TXT", "C:\\TOLVARN.LOG", oneLog, {}},
    {"DoubledBackslash", "C:\\\\TOLVARN.LOG", "NUMBERS.TXT", "C:\\TOLVARN.LOG", oneLog, {}},
    {"EmptyExtension", "ACTLOG.", "NUMBERS.TXT", "ACTLOG",
     [](const ScratchDir& dir) {
       dir.write("ACTLOG", Log);
       dir.write("NUMBERS.TXT", NumberList);
       return std::map<std::string, std::string>{{"ACTLOG", Log}, {"NUMBERS.TXT", NumberList}};
     },
     {}},
    {"TwoDrivesOneDirectory", "D:\\TOLVARN.LOG", "NUMBERS.TXT", "E:\\TOLVARN.LOG", oneLog,
     {{"TOLVARN_DRIVE_D", "$"}, {"TOLVARN_DRIVE_E", "$"}}},
    {"HardLink", "FAXIN.LOG", "NUMBERS.TXT", "TOLVARN.LOG",
     [](const ScratchDir& dir) { return linkedLog(dir, false); }, {}},
    {"SymbolicLink", "FAXIN.LOG", "NUMBERS.TXT", "TOLVARN.LOG",
     [](const ScratchDir& dir) { return linkedLog(dir, true); }, {}},
    {"NumberListIsTheLog", "FAXIN.LOG", "NUMBERS.TXT", "TOLVARN.LOG", linkedList, {}},
};

class SameFile : public ::testing::TestWithParam<Case> {};

TEST_P(SameFile, SecondOpenFailsAndNothingIsWrittenOrDeleted) {
  const Case& c = GetParam();
  ScratchDir dir;
  dir.write("TOLVARN.CFG", configuration(c.faxLogPath, c.numberListPath, c.activityLogPath));
  const std::map<std::string, std::string> kept = c.make(dir);
  std::map<std::string, std::string> environment;
  for (const auto& [name, value] : c.environment) {
    // With both drive variables set to the same directory, D:\TOLVARN.LOG and E:\TOLVARN.LOG meet
    // in one file.
    environment[name] = value == "$" ? dir.path() : value;
  }

  const CapturedRun run = runCaptured({}, dir.path(), environment);
  EXPECT_EQ(run.exitCode, 3) << run.output;
  // rfind from position 0 can match at the front alone, so this tests a prefix.
  EXPECT_EQ(run.error.rfind("tolvarn: error 55: ", 0), 0u) << run.error;
  EXPECT_NE(run.output.find("EXITING WITH ERRORLEVEL 3"), std::string::npos) << run.output;
  for (const auto& [name, bytes] : kept) {
    ASSERT_TRUE(dir.exists(name)) << name;
    EXPECT_EQ(dir.read(name), bytes) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Spellings, SameFile, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The number list is the activity log that the run holds locked: the refusal
// comes at once, with no wait for a lock that only this run could let go.
TEST(SameFileUnderTheRunsOwnLock, IsRefusedWithoutWaitingForIt) {
  if (!straceAvailable()) GTEST_SKIP() << "needs strace";
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  const std::map<std::string, std::string> kept = linkedList(dir);
  // The trace goes to a second directory, so that it does not land among the files of the run.
  const ScratchDir elsewhere;
  const std::string trace = elsewhere / "trace";

  // LeakSanitizer cannot work under a tracer.
  const BinaryRun run = runProgram({"strace", "-f", "-qq", "-o", trace, "-E",
                                    "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=fcntl",
                                    tolvarnBinary()},
                                   dir.path());

  EXPECT_EQ(run.exitCode, 3) << run.output;
  const std::string calls = elsewhere.read("trace");
  // The comma matters: F_OFD_SETLK is also the start of F_OFD_SETLKW, the waiting form, which the
  // next check rules out.
  EXPECT_NE(calls.find("F_OFD_SETLK,"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("F_OFD_SETLKW"), std::string::npos) << calls;
  for (const auto& [name, bytes] : kept) EXPECT_EQ(dir.read(name), bytes) << name;
}

}  // namespace
}  // namespace tolvarn::test

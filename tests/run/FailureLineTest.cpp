// The closing line of a run that decided nothing, for the ends the built
// program cannot be brought to on cue: a break while the trap reports, an
// internal failure, and standard error on the console.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "errors/RaiseError.h"
#include "support/RunHarness.h"

namespace tolvarn::test {
namespace {

void noFaxLog(Run& run) {
  run.armTrap();
  run.configuration.faxLogPath = "C:\\FAXIN.LOG";
  run.step(RunTask::OpenFaxLog, [] { RaiseError(error::FileNotFound); });
}

void libraryFault(Run& run) {
  run.armTrap();
  run.step(RunTask::ReadFaxLog, [] { throw std::runtime_error("fault"); });
}

void decided(Run& run) {
  run.armTrap();
  run.step(RunTask::ShowReport, [] {});
  run.EndRun(2);
}

TEST(FailureLine, TrappedRunOnStandardError) {
  RunHarness harness;
  EXPECT_EQ(harness.execute(noFaxLog), 3);
  EXPECT_EQ(harness.files.standardError, "tolvarn: error 53: no fax reception log C:\\FAXIN.LOG\n");
}

TEST(FailureLine, NothingWhenStandardErrorIsTheConsole) {
  RunHarness harness;
  harness.files.errorIsConsole = true;
  EXPECT_EQ(harness.execute(noFaxLog), 3);
  EXPECT_EQ(harness.files.standardError, "");
}

TEST(FailureLine, NothingForADecidedRun) {
  RunHarness harness;
  EXPECT_EQ(harness.execute(decided), 2);
  EXPECT_EQ(harness.files.standardError, "");
}

TEST(FailureLine, BreakWhileTheTrapReports) {
  RunHarness harness;
  // The step's boundary is the first check; the trap's first line the second.
  harness.keyboard.breakAtCheck = 2;
  EXPECT_EQ(harness.execute(noFaxLog), 0);
  EXPECT_EQ(harness.files.standardOutput, "*Break*");
  EXPECT_EQ(harness.files.standardError,
            "tolvarn: break: the run was broken off while opening the fax reception log "
            "C:\\FAXIN.LOG\n");
}

TEST(FailureLine, InternalFailureIsAFatalStop) {
  RunHarness harness;
  EXPECT_EQ(harness.execute(libraryFault), 255);
  EXPECT_EQ(harness.files.standardError,
            "tolvarn: internal error while reading the fax reception log \"\": fatal stop\n");
}

}  // namespace
}  // namespace tolvarn::test

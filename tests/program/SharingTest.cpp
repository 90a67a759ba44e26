// Whole runs while another program holds one of the run's files open: this
// test process holds it through the layer, as a second DOS program would.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"
#include "support/TestHost.h"

namespace tolvarn::test {
namespace {

using std::chrono::milliseconds;

// Runs the program in a scratch directory while this process keeps one of the run's files open,
// then judges the run by its exit code, output, elapsed time and the files it leaves. HeldFile
// lays out the directory and points drive C at it; hold opens the file, and runTolvarn returns
// when the run is over. The handle is closed after that or, in the last test, by a second thread
// in the middle of the run. Sender stands on the number list, so a run that gets through ends with
// the fax not forwarded.
const std::string Sender = "+46705550123";
const std::string FaxLog = faxLog(Sender);
const std::string OldLog = "an entry of an earlier run\r\n";
const std::string ExitThree = "EXITING WITH ERRORLEVEL 3\r\n";
const std::string ExitTwo = "EXITING WITH ERRORLEVEL 2\r\n";

class HeldFile : public testing::Test {
 protected:
  HeldFile() {
    dir.write("TOLVARN.CFG", LocalConfiguration);
    dir.write("FAXIN.LOG", FaxLog);
    dir.write("NUMBERS.TXT", numberList({Sender}));
    dir.write("TOLVARN.LOG", OldLog);
    drives.setDrive('C', dir.path());
    // Constructed here and not as a plain member, because drive C must be set before the file
    // system exists.
    holder = std::make_unique<HostFileSystem>();
  }

  dos::Handle hold(const std::string& name, dos::Access access, dos::Sharing sharing) {
    const dos::Result<dos::Handle> handle = holder->open("C:\\" + name, access, sharing);
    // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
    // void; after a failed open the caller gets an empty handle.
    EXPECT_TRUE(handle.ok()) << name;
    return handle.ok() ? handle.value() : dos::Handle{};
  }

  bool decided(const BinaryRun& run) const {
    // The old text must be followed directly by the new entry, so a log started anew, or one with
    // a header in between, does not pass.
    return run.exitCode == 2 && run.output.ends_with(ExitTwo) && !dir.exists("FAXIN.LOG") &&
           dir.read("TOLVARN.LOG").starts_with(OldLog + "Fax received at ") &&
           dir.read("TOLVARN.LOG").ends_with(" from " + Sender + " was not forwarded\r\n");
  }

  ScratchDir dir;
  DriveEnvironment drives;
  std::unique_ptr<HostFileSystem> holder;
};

struct HeldCase {
  const char* name;
  const char* file;
  dos::Access access;
  dos::Sharing sharing;
  bool barsTheRun;
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure instead
// of its raw bytes.
void PrintTo(const HeldCase& row, std::ostream* out) { *out << row.name; }

class HeldFileRuns : public HeldFile, public testing::WithParamInterface<HeldCase> {};

// A run barred by another program waits about two seconds, then fails with
// nothing of its own written and the fax reception log kept for a later run.
TEST_P(HeldFileRuns, FailsOnlyWhenTheHoldersModeBarsTheRunsOpen) {
  const HeldCase& row = GetParam();
  const dos::Handle held = hold(row.file, row.access, row.sharing);

  const auto start = std::chrono::steady_clock::now();
  const BinaryRun run = runTolvarn(dir.path());
  const auto took =
      std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  // Closed only after the run has ended and the time is taken, so the file is held for the whole
  // run.
  EXPECT_TRUE(holder->close(held).ok());

  if (!row.barsTheRun) {
    EXPECT_TRUE(decided(run)) << run.exitCode << "\n" << run.output;
    return;
  }
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_TRUE(run.output.ends_with(" \r\n" + ExitThree)) << run.output;
  EXPECT_GE(took, milliseconds(2000));
  EXPECT_EQ(dir.read("FAXIN.LOG"), FaxLog);
  EXPECT_EQ(dir.read("TOLVARN.LOG"), OldLog);
}

using dos::Access;
using dos::Sharing;

// Read with Compatibility bars the run on TOLVARN.LOG but not on NUMBERS.TXT, and DenyNone in its
// place lets the run through on TOLVARN.LOG too. FAXIN.LOG does not bar it even under DenyAll, and
// decided still expects that file to be gone afterwards.
INSTANTIATE_TEST_SUITE_P(Holders, HeldFileRuns,
                         testing::Values(HeldCase{"ActivityLogByAWriter", "TOLVARN.LOG",
                                                  Access::Write, Sharing::Compatibility, true},
                                         HeldCase{"ActivityLogByAReader", "TOLVARN.LOG",
                                                  Access::Read, Sharing::Compatibility, true},
                                         HeldCase{"ActivityLogByASharedReader", "TOLVARN.LOG",
                                                  Access::Read, Sharing::DenyNone, false},
                                         HeldCase{"NumberListByAWriter", "NUMBERS.TXT",
                                                  Access::ReadWrite, Sharing::Compatibility, true},
                                         HeldCase{"NumberListByAReader", "NUMBERS.TXT",
                                                  Access::Read, Sharing::Compatibility, false},
                                         HeldCase{"ConfigurationByAWriter", "TOLVARN.CFG",
                                                  Access::Write, Sharing::Compatibility, true},
                                         HeldCase{"FaxLogByAWriterThatBarsAll", "FAXIN.LOG",
                                                  Access::ReadWrite, Sharing::DenyAll, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldFile, ARunWaitsForAHolderThatLetsGoSoon) {
  const dos::Handle held = hold("TOLVARN.LOG", Access::ReadWrite, Sharing::Compatibility);
  std::thread letGo([&] {
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(holder->close(held).ok());
  });

  const auto start = std::chrono::steady_clock::now();
  const BinaryRun run = runTolvarn(dir.path());
  const auto took =
      std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  // Joined before the checks on the run: the thread uses held and holder by reference, and
  // destroying a thread that is still joinable ends the whole process.
  letGo.join();
  EXPECT_TRUE(decided(run)) << run.exitCode << "\n" << run.output;
  EXPECT_GE(took, milliseconds(300));
  // A barred run takes at least 2000 ms, so a shorter time shows that the run went on soon after
  // the release.
  EXPECT_LT(took, milliseconds(2000));
}

}  // namespace
}  // namespace tolvarn::test

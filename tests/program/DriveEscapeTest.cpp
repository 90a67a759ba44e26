// Root runs the program on a drive its fax user can write, while that user
// swaps a name the run uses with a link out of the drive, over and over (an
// atomic rename exchange). Whatever the moment of the swap, the run never
// writes, empties, makes or deletes anything outside the drive: a canary tree
// beside it stays the same byte for byte and mode for mode.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/TreeSnapshot.h"

namespace tolvarn::test {
namespace {

namespace fs = std::filesystem;

constexpr int Rounds = 200;
constexpr const char* Attacker = "uucp";
constexpr uid_t AttackerId = 10;

struct EscapeCase {
  const char* name;
  std::string configuration;
  std::vector<std::string> directories;  // made in the drive
  bool logExists;                        // else the run creates it
  std::string swapped;                   // the drive entry the attacker swaps
  std::string target;                    // what the link leads to, in the canary tree
  std::vector<std::string> options = {};  // a run when none, else an option that changes a file
  int undisturbedExit = 1;                // its exit code when it never met the link
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

const EscapeCase escapeCases[] = {
    {"AppendedLogIsALink", LocalConfiguration, {}, true, "TOLVARN.LOG", "TOLVARN.LOG"},
    {"DeletedFaxLogIsALink", LocalConfiguration, {}, true, "FAXIN.LOG", "FAXIN.LOG"},
    {"NumberListIsALink", LocalConfiguration, {}, true, "NUMBERS.TXT", "NUMBERS.TXT"},
    {"FaxLogsDirectoryIsALink", configuration("FAX\\FAXIN.LOG", "NUMBERS.TXT", "TOLVARN.LOG"),
     {"FAX"}, true, "FAX", ""},
    {"LogsDirectoryIsALink", configuration("FAXIN.LOG", "NUMBERS.TXT", "LOGS\\TOLVARN.LOG"),
     {"LOGS"}, true, "LOGS", ""},
    {"CreatedLogsDirectoryIsALink",
     configuration("FAXIN.LOG", "NUMBERS.TXT", "LOGS\\TOLVARN.LOG"), {"LOGS"}, false, "LOGS",
     ""},
    // An operator's change of the number list replaces the file in its directory.
    {"HeldListsDirectoryIsALink", configuration("FAXIN.LOG", "LIST\\NUMBERS.TXT", "TOLVARN.LOG"),
     {"LIST"}, true, "LIST", "", {"--hold", "+4940123456"}, 0},
};

// The root-only files the links lead to.
void writeCanary(const ScratchDir& scratch) {
  scratch.makeDirectory("canary");
  scratch.write("canary/TOLVARN.LOG", "precious log\r\n");
  scratch.write("canary/FAXIN.LOG", faxLog("+46315550199"));
  scratch.write("canary/NUMBERS.TXT", numberList({"+46315550199"}));
  for (const char* name : {"TOLVARN.LOG", "FAXIN.LOG", "NUMBERS.TXT"}) {
    fs::permissions(scratch / (std::string("canary/") + name), fs::perms::owner_read |
                                                                    fs::perms::owner_write);
  }
  fs::permissions(scratch / "canary", fs::perms::owner_all);
}

// A fresh drive of the fax user's, and beside the swapped entry the link
// out that the attacker exchanges it with. Its name is no DOS name.
void writeDrive(const ScratchDir& scratch, const EscapeCase& c) {
  fs::remove_all(scratch / "drive");
  scratch.makeDirectory("drive");
  for (const std::string& directory : c.directories) scratch.makeDirectory("drive/" + directory);
  const auto in = [&c](const std::string& path) {
    // A file the configuration names in a directory goes there.
    for (const std::string& directory : c.directories) {
      if (c.configuration.find(directory + "\\" + path) != std::string::npos) {
        return "drive/" + directory + "/" + path;
      }
    }
    return "drive/" + path;
  };
  scratch.write("drive/TOLVARN.CFG", c.configuration);
  scratch.write(in("NUMBERS.TXT"), numberList({"+46705550123"}));
  scratch.write(in("FAXIN.LOG"), faxLog("+46315550199"));
  if (c.logExists) scratch.write(in("TOLVARN.LOG"), "");
  fs::create_symlink(scratch / ("canary/" + c.target), scratch / "drive/.swap");
  for (const auto& entry : fs::recursive_directory_iterator(scratch / "drive")) {
    ASSERT_EQ(::lchown(entry.path().c_str(), AttackerId, AttackerId), 0);
  }
  ASSERT_EQ(::chown((scratch / "drive").c_str(), AttackerId, AttackerId), 0);
}

class DriveEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(DriveEscape, NoSwapLeadsARootRunOutOfTheDrive) {
  if (!TOLVARN_RACE_LOOPS) GTEST_SKIP() << "race loops run in the plain build only";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as root and as " << Attacker;
  if (runProgram({"setpriv", "--reuid", Attacker, "--regid", Attacker, "--clear-groups", "true"},
                 "/")
          .exitCode != 0) {
    GTEST_SKIP() << "setpriv cannot run as " << Attacker;
  }
  const EscapeCase& c = GetParam();
  ScratchDir scratch;
  // The fax user reaches the drive, not the canary.
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec |
                                      fs::perms::group_exec);
  writeCanary(scratch);
  const auto canary = treeSnapshot(scratch / "canary");
  const std::string drive = scratch / "drive";

  int swappedRuns = 0;
  for (int round = 0; round < Rounds; ++round) {
    writeDrive(scratch, c);
    StartedProgram attacker({"setpriv", "--reuid", Attacker, "--regid", Attacker,
                             "--clear-groups", TOLVARN_RENAME_EXCHANGE, drive + "/" + c.swapped,
                             drive + "/.swap"},
                            drive);
    // The run starts once the swapping has: the link has been in the
    // entry's place at least once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::is_symlink(fs::symlink_status(drive + "/.swap"))) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the swapping never started";
      std::this_thread::yield();
    }
    std::vector<std::string> command{tolvarnBinary()};
    command.insert(command.end(), c.options.begin(), c.options.end());
    const BinaryRun run = runProgram(command, drive, {{"TOLVARN_DRIVE_C", drive}});
    attacker.signal(SIGKILL);
    attacker.finish();
    if (run.exitCode != c.undisturbedExit) ++swappedRuns;
    ASSERT_EQ(treeSnapshot(scratch / "canary"), canary) << "round " << round << ": " << run.output;
  }
  // The race was run: some runs met the link and failed.
  EXPECT_GT(swappedRuns, 0);
}

INSTANTIATE_TEST_SUITE_P(Swaps, DriveEscape, ::testing::ValuesIn(escapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn::test

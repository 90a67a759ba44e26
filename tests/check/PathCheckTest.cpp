// Where the setup checker finds a configured path: the state of the name,
// its full DOS name and host path, the line that tells it, and what is wrong
// with the name itself, on a real scratch drive.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "check/PathCheck.h"
#include "support/ScratchDrive.h"
#include "support/TestHost.h"

namespace tolvarn::test {
namespace {

using State = CheckedFile::State;

// googletest builds a new fixture for each test, so every test starts with its own drive, holding
// one empty file and one directory, and with an empty report.
class PathCheck : public testing::Test {
 protected:
  PathCheck() {
    scratch.write("FAXIN.LOG", "");
    scratch.makeDirectory("SPOOL");
    // text() finds the root by exact match, so it is kept in canonical form, with links and dots
    // resolved, as the host paths in the report must begin with it.
    root = std::filesystem::canonical(scratch.path()).string();
  }

  // Adds its findings to the shared report, so a test that locates several names has to reset the
  // report between them.
  CheckedFile locate(const std::string& configured) {
    return locateFile(channels, host, NumberListRole, configured, report);
  }
  // The report with the drive's root written as "C".
  std::string text() const {
    std::string out = report.text();
    // The search starts again from the front after each replacement. It comes to an end because
    // every replacement makes the text shorter.
    for (std::size_t at = out.find(root); at != std::string::npos; at = out.find(root)) {
      out.replace(at, root.size(), "C");
    }
    return out;
  }

  // Members are built in the order they are declared: scratch refers into drive, and host and
  // channels are given files, so each must come after what it uses.
  ScratchDrive drive;
  const ScratchDir& scratch = drive.directory;
  std::string root;
  HostFileSystem files;
  HostAccessOnHost host{files};
  ChannelTable channels{files, dos::Version{5, 0}};
  CheckReport report;
};

// The rows cover each state in turn. "spool" finds SPOOL whatever its case, KYBD: is a device
// without a full name, and a missing directory, unlike a missing file, gets no host path in its
// line.
TEST_F(PathCheck, EachKindOfNameGetsItsStateAndItsPlaceLine) {
  // A FIFO is an entry that is neither a file nor a directory. Without it the row for
  // State::Special means nothing, so the test stops here if it cannot be made.
  ASSERT_EQ(mkfifo((scratch / "FIFO").c_str(), 0644), 0);
  const struct {
    const char* configured;
    State state;
    const char* fullName;
    const char* place;
  } cases[] = {
      {"FAXIN.LOG", State::File, "C:\\FAXIN.LOG",
       "number list        \"FAXIN.LOG\" -> C:\\FAXIN.LOG -> C/FAXIN.LOG\n"},
      {"spool", State::Directory, "C:\\SPOOL",
       "number list        \"spool\" -> C:\\SPOOL -> C/SPOOL (a directory)\n"},
      {"NEW.LOG", State::Missing, "C:\\NEW.LOG",
       "number list        \"NEW.LOG\" -> C:\\NEW.LOG -> C/NEW.LOG (not there)\n"},
      {"FIFO", State::Special, "C:\\FIFO",
       "number list        \"FIFO\" -> C:\\FIFO -> C/FIFO (not an ordinary file)\n"},
      {"NUL", State::Device, "C:\\NUL",
       "number list        \"NUL\" -> C:\\NUL -> /dev/null (a device)\n"},
      {"KYBD:", State::Device, "", "number list        \"KYBD:\" -> a device\n"},
      {"GONE\\IN.LOG", State::MissingDirectory, "C:\\GONE\\IN.LOG",
       "number list        \"GONE\\IN.LOG\" -> C:\\GONE\\IN.LOG (no such directory)\n"},
  };
  for (const auto& c : cases) {
    // Without the reset the first row's place line would stay at the front, and starts_with would
    // test that line for every later row.
    report = CheckReport();
    const CheckedFile file = locate(c.configured);
    EXPECT_EQ(file.state, c.state) << c.configured;
    EXPECT_EQ(file.fullName, c.fullName) << c.configured;
    EXPECT_TRUE(text().starts_with(c.place)) << c.configured << ":\n" << text();
  }
}

// The error number a run would end in stands only in the message; the checker's own exit code is 3
// for all four names.
TEST_F(PathCheck, NamesARunRefusesAreErrorsWithTheRunsErrorNumber) {
  const struct {
    const char* configured;
    const char* finding;
  } cases[] = {
      {"",
       "error: the path of the number list (the second item of TOLVARN.CFG) is empty (a "
       "blank line?): a run ends in error 52\n"},
      {"Q:\\LIST.TXT",
       "error: the path of the number list (the second item of TOLVARN.CFG) is "
       "on drive Q:, which does not exist: a run ends in error 68\n"},
      {"A*.TXT",
       "error: the path of the number list (the second item of TOLVARN.CFG) holds a "
       "wildcard (* or ?): a run ends in error 64\n"},
      {"GONE\\IN.LOG",
       "error: the directory C:\\GONE of the number list C:\\GONE\\IN.LOG does "
       "not exist: a run ends in error 76\n"},
  };
  for (const auto& c : cases) {
    report = CheckReport();
    const CheckedFile file = locate(c.configured);
    EXPECT_NE(text().find(c.finding), std::string::npos) << c.configured << ":\n" << text();
    EXPECT_EQ(exitCodeOf(report.status()), 3) << c.configured;
  }
}

// The name has 11 characters and no dot, so the first eight become the name and the other three
// the extension: NUMBERSL.IST. A run can still use it, so the finding is a warning and the exit
// code is 1.
TEST_F(PathCheck, ANameTheRulesShortenIsAWarning) {
  const CheckedFile file = locate("NUMBERSLIST");
  EXPECT_EQ(file.fullName, "C:\\NUMBERSL.IST");
  EXPECT_NE(text().find("warning: the number list is named \"NUMBERSLIST\", which is no 8.3 "
                        "name: a run shortens it to NUMBERSL.IST and uses C:\\NUMBERSL.IST\n"),
            std::string::npos)
      << text();
  EXPECT_EQ(exitCodeOf(report.status()), 1);
}

TEST_F(PathCheck, AHostEntryARunCannotSeeIsNamedBesideAMissingFile) {
  // The extension has four letters, so this entry is not visible under a DOS name. Cut to three
  // letters it would be the very name looked for, which is why the report mentions it.
  scratch.write("numbers.list", "EOF\r\n");
  const CheckedFile file = locate("NUMBERS.LIS");
  // The near match does not change the state: the file looked for still counts as missing.
  EXPECT_EQ(file.state, State::Missing);
  EXPECT_NE(text().find("warning: the host entry C/numbers.list would be NUMBERS.LIS, but its "
                        "name is no 8.3 name, so a run cannot see it\n"),
            std::string::npos)
      << text();
}

TEST_F(PathCheck, LocatingTouchesNothing) {
  (void)locate("NEW.LOG");
  (void)locate("GONE\\IN.LOG");
  // The host directory itself is checked, as a file or directory made on the way would not show in
  // the returned state.
  EXPECT_FALSE(scratch.exists("NEW.LOG"));
  EXPECT_FALSE(scratch.exists("GONE"));
}

}  // namespace
}  // namespace tolvarn::test

// Several fax lines finishing at once: runs started together, each in its own
// directory with its own fax reception log, sharing one number list and one
// activity log on drive D:.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {
namespace {

// Eight fixed characters and four digits make 12, which fits the buffer of 16; run 7 gives
// +46700000007. The log check relies on this width: it cuts the sender out at a fixed column and
// turns its last four digits back into the run's number.
std::string senderOf(int run) {
  char sender[16];
  std::snprintf(sender, sizeof sender, "+4670000%04d", run);
  return sender;
}

// With the log there already, and with the log still to be made: then every
// run may find it missing, and the first one's header must be the only one.
class ConcurrentRuns : public ::testing::TestWithParam<bool> {};

TEST_P(ConcurrentRuns, EveryRunDecidesAndLogsItsEntryOnceAndWhole) {
  const bool logExists = GetParam();
  constexpr int Runs = 20;
  ScratchDir dir;
  dir.makeDirectory("D");
  std::vector<std::string> listed;
  // Only the even runs have their sender listed: 0, 2 and so on to 18 must exit with 2 and log
  // "was not forwarded", the odd ones must exit with 1 and log "was forwarded".
  for (int run = 0; run < Runs; run += 2) listed.push_back(senderOf(run));
  dir.write("D/NUMBERS.TXT", numberList(listed));
  const std::string earlier = "an entry of an earlier run\r\n";
  if (logExists) dir.write("D/TOLVARN.LOG", earlier);
  for (int run = 0; run < Runs; ++run) {
    const std::string work = "RUN" + std::to_string(run);
    dir.makeDirectory(work);
    dir.write(work + "/TOLVARN.CFG", SharedConfiguration);
    dir.write(work + "/FAXIN.LOG", faxLog(senderOf(run)));
  }

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<StartedProgram>> programs;
  // All runs are started before any is waited for, so that they can overlap at the shared log;
  // finishing each one in this loop would run them one after another.
  for (int run = 0; run < Runs; ++run) {
    programs.push_back(std::make_unique<StartedProgram>(
        std::vector<std::string>{tolvarnBinary()}, dir / ("RUN" + std::to_string(run)),
        std::map<std::string, std::string>{{"TOLVARN_DRIVE_D", dir / "D"}}));
  }
  int decided = 0;
  for (int run = 0; run < Runs; ++run) {
    const BinaryRun result = programs[run]->finish();
    const int expected = run % 2 == 0 ? 2 : 1;
    EXPECT_EQ(result.exitCode, expected) << "run " << run << ":\n" << result.output;
    if (result.exitCode == expected) ++decided;
    EXPECT_FALSE(dir.exists("RUN" + std::to_string(run) + "/FAXIN.LOG")) << "run " << run;
  }
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);

  const std::string log = dir.read("D/TOLVARN.LOG");
  const std::string header = "**** TOLVARN LOG Created on ";
  const std::size_t headerEnd = log.find("****\r\n \r\n");
  // The header's tail is nine bytes: four asterisks, CR LF, a space, CR LF. If it is not found the
  // prefix stays empty, and the header line then fails the entry checks, as a second header would.
  const std::string before =
      logExists ? earlier
                : log.substr(0, headerEnd == std::string::npos ? 0 : headerEnd + 9);
  if (!logExists) {
    ASSERT_EQ(log.substr(0, header.size()), header) << log;
  }
  ASSERT_EQ(log.substr(0, before.size()), before);
  // Each entry: "Fax received at HH:MM:SS on MM-DD-YYYY from <sender><ending>".
  const std::string head = "Fax received at ";
  std::vector<int> seen(Runs, 0);
  std::string rest = log.substr(before.size());
  int entries = 0;
  for (std::size_t end; (end = rest.find("\r\n")) != std::string::npos;
       rest.erase(0, end + 2)) {
    const std::string entry = rest.substr(0, end);
    // The columns are fixed: 16 characters of head, 8 of time, " on " at 24, 10 of date, " from "
    // at 38, the sender at 44 and the ending at 56. A line of 56 or more keeps every substr below
    // within its range.
    ASSERT_GT(entry.size(), 55u) << "a torn line: " << entry;
    ASSERT_EQ(entry.substr(0, head.size()), head) << entry;
    EXPECT_EQ(entry.substr(24, 4), " on ") << entry;
    EXPECT_EQ(entry.substr(38, 6), " from ") << entry;
    const int run = std::stoi(entry.substr(44 + 8, 4));
    // The number comes from the log's text, so it is bounded before it serves as an index into
    // seen.
    ASSERT_LT(run, Runs) << entry;
    EXPECT_EQ(entry.substr(44, 12), senderOf(run)) << entry;
    EXPECT_EQ(entry.substr(56), run % 2 == 0 ? " was not forwarded" : " was forwarded");
    ++seen[run];
    ++entries;
  }
  // The loop removes each line with its CR LF, so anything left here is an entry without its line
  // end.
  EXPECT_EQ(rest, "") << "a torn or foreign line in the log";
  // Zero would be a lost entry, two a doubled one.
  for (int run = 0; run < Runs; ++run) EXPECT_EQ(seen[run], 1) << "entry of run " << run;
  RecordProperty("decided", decided);
  RecordProperty("entries", entries);
  RecordProperty("wall_ms", static_cast<int>(wall.count()));
  std::printf("%d runs decided, %d entries present, %lld ms wall time\n", decided, entries,
              static_cast<long long>(wall.count()));
}

INSTANTIATE_TEST_SUITE_P(Log, ConcurrentRuns, ::testing::Values(true, false),
                         [](const auto& info) {
                           return std::string(info.param ? "Present" : "Absent");
                         });

}  // namespace
}  // namespace tolvarn::test

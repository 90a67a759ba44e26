// Changes to the number list at the same time as other changes and as runs,
// and a change killed at each of its system calls in turn: every change
// lands, every run decides, and the list is always the old one or the new
// one, whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/RunBinary.h"
#include "support/ScratchDir.h"
#include "support/Strace.h"

namespace tolvarn::test {
namespace {

// Race and kill loops say nothing more under a sanitizer, only slower.
bool sanitizerBuild() { return !TOLVARN_STATIC_PIE; }

std::string idOf(const char* prefix, int number) {
  char id[16];
  std::snprintf(id, sizeof id, "%s%04d", prefix, number);
  return id;
}

TEST(ListChangesAtOnce, TwentyHoldsAllLandWhileTwentyRunsAllDecide) {
  if (sanitizerBuild()) GTEST_SKIP() << "a race loop stays out of the sanitizer build";
  constexpr int Count = 20;
  ScratchDir dir;
  dir.makeDirectory("D");
  std::vector<std::string> listed;
  for (int run = 0; run < Count; run += 2) listed.push_back(idOf("+4670000", run));
  dir.write("D/NUMBERS.TXT", numberList(listed));
  const std::map<std::string, std::string> drives{{"TOLVARN_DRIVE_D", dir / "D"}};
  for (int i = 0; i < Count; ++i) {
    for (const char* kind : {"RUN", "HOLD"}) {
      const std::string work = kind + std::to_string(i);
      dir.makeDirectory(work);
      dir.write(work + "/TOLVARN.CFG", SharedConfiguration);
    }
    dir.write("RUN" + std::to_string(i) + "/FAXIN.LOG", faxLog(idOf("+4670000", i)));
  }

  std::vector<std::unique_ptr<StartedProgram>> holds;
  std::vector<std::unique_ptr<StartedProgram>> runs;
  for (int i = 0; i < Count; ++i) {
    holds.push_back(std::make_unique<StartedProgram>(
        std::vector<std::string>{tolvarnBinary(), "--hold", idOf("+4680000", i)},
        dir / ("HOLD" + std::to_string(i)), drives));
    runs.push_back(std::make_unique<StartedProgram>(std::vector<std::string>{tolvarnBinary()},
                                                    dir / ("RUN" + std::to_string(i)), drives));
  }
  for (int i = 0; i < Count; ++i) {
    const BinaryRun held = holds[i]->finish();
    EXPECT_EQ(held.exitCode, 0) << "hold " << i;
    EXPECT_EQ(held.output, idOf("+4680000", i) + ": held\n");
    EXPECT_EQ(runs[i]->finish().exitCode, i % 2 == 0 ? 2 : 1) << "run " << i;
  }
  const std::string list = dir.read("D/NUMBERS.TXT");
  for (const std::string& id : listed) EXPECT_NE(list.find(id + "\r\n"), std::string::npos) << id;
  for (int i = 0; i < Count; ++i) {
    EXPECT_NE(list.find(idOf("+4680000", i) + "\r\n"), std::string::npos) << "hold " << i;
  }
  EXPECT_EQ(list.size(), numberList(listed).size() + Count * 14u);
  EXPECT_TRUE(list.ends_with("EOF\r\n"));
}

// Each system call of the change, as "name" and its occurrence among the
// calls of that name, from a trace of the whole change.
std::vector<std::pair<std::string, int>> systemCallsOf(const ScratchDir& dir,
                                                       const std::vector<std::string>& change) {
  const ScratchDir traces;
  std::vector<std::string> argv{"strace", "-f", "-qq", "-o", traces / "trace"};
  argv.insert(argv.end(), change.begin(), change.end());
  runProgram(argv, dir.path());
  std::ifstream trace(traces / "trace");
  const std::regex call(R"(^\d+\s+([a-z0-9_]+)\()");
  std::map<std::string, int> seen;
  std::vector<std::pair<std::string, int>> calls;
  for (std::string line; std::getline(trace, line);) {
    std::smatch match;
    if (std::regex_search(line, match, call) && match[1] != "exit_group") {
      calls.emplace_back(match[1], ++seen[match[1]]);
    }
  }
  return calls;
}

struct KilledChange {
  const char* name;
  std::string before;
  std::string after;
};

class ListChangeKilled : public ::testing::TestWithParam<KilledChange> {};

// A list with LF line ends alone is made CR LF by the same replacement that
// changes it: killed between the two, it would be neither list.
TEST_P(ListChangeKilled, AtEachSystemCallLeavesTheOldListOrTheNewOne) {
  if (sanitizerBuild()) GTEST_SKIP() << "a kill loop stays out of the sanitizer build";
  if (!straceAvailable()) GTEST_SKIP() << "strace cannot trace here";
  ScratchDir dir;
  dir.write("TOLVARN.CFG", LocalConfiguration);
  const std::string& before = GetParam().before;
  const std::string& after = GetParam().after;
  const std::vector<std::string> change{tolvarnBinary(), "--hold", "+46705550123"};
  dir.write("NUMBERS.TXT", before);
  const std::vector<std::pair<std::string, int>> calls = systemCallsOf(dir, change);
  ASSERT_EQ(dir.read("NUMBERS.TXT"), after);
  ASSERT_GT(calls.size(), 20u);

  // The changes' temporary files go to a directory of the test's own: what
  // a killed one leaves there goes with the scratch directory.
  dir.makeDirectory("TEMP");
  const std::map<std::string, std::string> temporary{{"TMPDIR", dir / "TEMP"}};
  int killed = 0;
  int landed = 0;
  for (const auto& [name, occurrence] : calls) {
    dir.write("NUMBERS.TXT", before);
    std::vector<std::string> argv{
        "strace",
        "-f",
        "-qq",
        "-o",
        "/dev/null",
        "-e",
        "inject=" + name + ":signal=SIGKILL:when=" + std::to_string(occurrence)};
    argv.insert(argv.end(), change.begin(), change.end());
    const BinaryRun run = runProgram(argv, dir.path(), temporary);
    ASSERT_TRUE(dir.exists("NUMBERS.TXT")) << "killed at " << name << " #" << occurrence;
    const std::string list = dir.read("NUMBERS.TXT");
    EXPECT_TRUE(list == before || list == after)
        << "killed at " << name << " #" << occurrence << ": " << list;
    if (run.exitCode != 0) ++killed;
    if (list == after) ++landed;
  }
  EXPECT_GT(killed, 0);
  std::printf("%zu system calls, %d changes killed, %d lists new afterwards\n", calls.size(),
              killed, landed);

  // What a killed change left beside the list keeps no later change out,
  // and a change that ends leaves no temporary file.
  dir.write("NUMBERS.TXT", before);
  std::filesystem::remove_all(dir / "TEMP");
  dir.makeDirectory("TEMP");
  EXPECT_EQ(runProgram(change, dir.path(), temporary).exitCode, 0);
  EXPECT_EQ(dir.read("NUMBERS.TXT"), after);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "TEMP"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListChangeKilled,
    ::testing::Values(KilledChange{"CarriageReturnLineFeed", "A, B\r\nEOF\r\nafter\r\n",
                                   "A, B\r\n+46705550123\r\nEOF\r\nafter\r\n"},
                      KilledChange{"LineFeedAlone", "A, B\nEOF\nafter\n",
                                   "A, B\r\n+46705550123\r\nEOF\r\nafter\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn::test

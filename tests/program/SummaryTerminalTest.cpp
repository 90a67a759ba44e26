// tolvarn --summary on a real terminal (a tmux pane): the first 20 senders
// only, and the bars of --by-day scaled to the pane's width.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/ScratchDir.h"
#include "support/Tmux.h"

namespace tolvarn::test {
namespace {

class SummaryOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
    dir.write("TOLVARN.CFG", LocalConfiguration);
    dir.write("NUMBERS.TXT", "EOF\r\n");
  }

  // The pane's lines from the summary's first one on, once the shell is back.
  std::vector<std::string> summaryLines(int columns, int rows, const std::string& arguments) {
    pane = std::make_unique<TmuxPane>(columns, rows, dir.path());
    if (!pane->started()) return {};
    if (!pane->run("t=" + std::string(TOLVARN_BINARY))) return {};
    if (!pane->run("\"$t\" --summary" + arguments + "; echo \"exit $?\"")) return {};
    std::vector<std::string> lines;
    pane->waitUntil([&] {
      lines = pane->lines();
      return std::find(lines.begin(), lines.end(), "exit 0") != lines.end();
    });
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("period: ", 0) == 0;
    });
    const auto last = std::find(first, lines.end(), "exit 0");
    return {first, last};
  }

  ScratchDir dir;
  std::unique_ptr<TmuxPane> pane;
};

TEST_F(SummaryOnATerminal, ShowsTheFirst20Senders) {
  std::string log;
  for (int i = 0; i < 25; ++i) {
    // Sender i has i + 1 faxes, so the order is known.
    for (int fax = 0; fax <= i; ++fax) {
      log += "Fax received at 08:00:00 on 12-20-2026 from +4670" + std::to_string(1000000 + i) +
             " was forwarded\r\n";
    }
  }
  dir.write("TOLVARN.LOG", log);

  const std::vector<std::string> lines = summaryLines(100, 40, "");

  ASSERT_EQ(lines.size(), 28u) << pane->dump();
  EXPECT_EQ(lines[6],
            "sender          forwarded     held  first seen           last seen            on the "
            "list");
  EXPECT_EQ(lines[7].substr(0, 34), "+46701000024           25        0");
  EXPECT_EQ(lines[26].substr(0, 34), "+46701000005            6        0");
  EXPECT_EQ(lines[27],
            "and 5 senders more (all of them when standard output is no terminal, or with --csv)");
}

TEST_F(SummaryOnATerminal, ScalesTheBarsToItsWidth) {
  std::string log;
  for (int fax = 0; fax < 100; ++fax) {
    log += "Fax received at 08:00:00 on 12-20-2026 from +46705550123 was " +
           std::string(fax < 25 ? "forwarded" : "not forwarded") + "\r\n";
  }
  log += "Fax received at 08:00:00 on 12-21-2026 from +46705550123 was forwarded\r\n";
  dir.write("TOLVARN.LOG", log);

  // 60 columns less the 32 before the bar and one that stays free: 100
  // faxes fill 27 marks, 25 of them 6 and 75 of them 20.
  const std::vector<std::string> lines = summaryLines(60, 20, " --by-day");

  ASSERT_EQ(lines.size(), 11u) << pane->dump();
  EXPECT_EQ(lines[6], "by day, 2026-12-20 to 2026-12-21");
  EXPECT_EQ(lines[7], "scale: 27 marks for 100 faxes");
  EXPECT_EQ(lines[8], "day         forwarded     held  = forwarded, # held");
  EXPECT_EQ(lines[9], "2026-12-20         25       75  ======" + std::string(20, '#'))
      << pane->dump();
  EXPECT_EQ(lines[10], "2026-12-21          1        0  =");
}

}  // namespace
}  // namespace tolvarn::test

// Whole runs of the built program on a real terminal: a tmux pane of 80 x 25
// read back with its colours.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ScratchDir.h"
#include "support/Tmux.h"

namespace tolvarn::test {
namespace {

// Foreground and background codes stay in separate fields of a cell: 40 is compared with
// backgrounds only, the others with foregrounds.
constexpr int Black = 40;
constexpr int LightGrey = 37;
constexpr int Yellow = 93;
constexpr int LightBlue = 94;
constexpr int LightRed = 91;
constexpr int BrightWhite = 97;

const std::string StatusLine = "STATUS LINE";
// The order matters: fax log, number list, activity log, one name to a line.
const std::string Config = "FAXIN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n";
// +46315550199 is the sender that gives a match; +46705550123, used by the other tests, is not
// listed.
const std::string NumberList = "+46087654321\r\n+46315550199\r\nEOF\r\n";

std::string faxLog(const std::string& sender) {
  return "12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 " + sender +
         " OK\"\r\n";
}

struct Shown {
  std::string text;  // as the pane keeps it, without trailing blanks; "*" for the maker's notice
  int foreground;
};

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from this function only, so a derived SetUp that calls it has to ask
    // IsSkipped itself.
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
    pane = std::make_unique<TmuxPane>(80, 25, dir.path());
    ASSERT_TRUE(pane->started());
  }

  // The status text goes on the last line first, to show the run leaves it be.
  std::string commandLine(const std::string& redirect = "") {
    // The doubled backslash leaves \033 for the shell's printf, which sends the escape that moves
    // to row 25, column 1. The redirection covers the program alone, so the exit line still
    // reaches the pane.
    return "printf '\\033[25;1H" + StatusLine + "'; " + TOLVARN_BINARY + redirect +
           "; echo \"exit $?\"";
  }

  // Row i of the pane must match shown[i], and the exit line must come directly below, at index
  // shown.size(): six entries put it at index 6.
  void expectScreen(const std::vector<Shown>& shown, const std::string& exitLine) {
    const auto lines = pane->lines();
    const auto cells = pane->cells();
    // Stops before any indexing, since lines[24] below needs all 25 rows.
    ASSERT_EQ(lines.size(), 25u) << pane->dump();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i].text != "*") {
        EXPECT_EQ(lines[i], shown[i].text) << pane->dump();
      }
      // Goes by the pane's own text and not the expected one, so the "*" row has its colours
      // checked too. A row that is empty on the pane has no columns to visit, and the colour given
      // for it is not compared.
      for (std::size_t column = 0; column < lines[i].size(); ++column) {
        // Black, whatever the terminal's own background: the report stays
        // readable on a light terminal.
        EXPECT_EQ(cells[i][column].background, Black)
            << "line " << i + 1 << " column " << column + 1 << "\n" << pane->dump();
        // A blank shows no foreground, so only its background counts.
        if (lines[i][column] == ' ') continue;
        EXPECT_EQ(cells[i][column].foreground, shown[i].foreground)
            << "line " << i + 1 << " column " << column + 1 << "\n" << pane->dump();
      }
    }
    EXPECT_EQ(lines[shown.size()], exitLine) << pane->dump();
    EXPECT_EQ(lines[24], StatusLine) << "the last screen line is never written";
  }

  // Declared before the pane, so it is destroyed after it: the directory outlives the pane that
  // was given its path.
  ScratchDir dir;
  std::unique_ptr<TmuxPane> pane;
};

TEST_F(TerminalRun, NoMatchReport) {
  dir.write("TOLVARN.CFG", Config);
  dir.write("FAXIN.LOG", faxLog("+46705550123"));
  dir.write("NUMBERS.TXT", NumberList);
  ASSERT_TRUE(pane->run(commandLine()));
  // Index 6 is the row below the six report lines; once it holds the exit line, the whole report
  // stands above it.
  ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[6] == "exit 1"; })) << pane->dump();
  expectScreen({{"NO MATCH DETECTED", Yellow},
                {"", BrightWhite},
                {"TOLVARN V1.00 beta", LightBlue},
                {"*", LightBlue},
                {"", LightBlue},
                {"EXITING WITH ERRORLEVEL 1", LightRed}},
               "exit 1");
  // The colour set last stays: the shell's own text comes out bright white.
  EXPECT_EQ(pane->cells()[6][0].foreground, BrightWhite);
}

TEST_F(TerminalRun, MatchReport) {
  dir.write("TOLVARN.CFG", Config);
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
  dir.write("NUMBERS.TXT", NumberList);
  ASSERT_TRUE(pane->run(commandLine()));
  ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[6] == "exit 2"; })) << pane->dump();
  expectScreen({{"MATCH DETECTED", Yellow},
                {"", Yellow},
                {"TOLVARN V1.00 beta", LightBlue},
                {"*", LightBlue},
                {"", LightBlue},
                {"EXITING WITH ERRORLEVEL 2", LightRed}},
               "exit 2");
}

TEST_F(TerminalRun, TrappedRunKeepsTheColourItFound) {
  dir.write("TOLVARN.CFG", Config);
  dir.write("FAXIN.LOG", faxLog("+46705550123"));
  // NUMBERS.TXT is left out on purpose: the run then ends in the trap with code 3. Its report has
  // five lines, so the exit line is awaited at index 5.
  ASSERT_TRUE(pane->run(commandLine()));
  ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[5] == "exit 3"; })) << pane->dump();
  expectScreen({{"File Not Found ERROR.....Check configuration file", LightGrey},
                {"", LightGrey},
                {"Check path and file name of number data file", LightGrey},
                {"", LightGrey},
                {"EXITING WITH ERRORLEVEL 3", LightGrey}},
               "exit 3");
}

class FatalStopOnTheTerminal : public TerminalRun {
 protected:
  void SetUp() override {
    TerminalRun::SetUp();
    if (IsSkipped()) return;
    // The blank after the first backslash makes the fax log path malformed, which leads to the
    // fatal stop instead of an ordinary trapped ending.
    dir.write("TOLVARN.CFG", "C:\\ FAX\\IN.LOG\r\nNUMBERS.TXT\r\nTOLVARN.LOG\r\n");
    dir.write("NUMBERS.TXT", NumberList);
  }
};

TEST_F(FatalStopOnTheTerminal, KeyPromptWaitsForOneKey) {
  // Uses begin because the command cannot end until the key is pressed further down; finish then
  // waits for that end.
  ASSERT_TRUE(pane->begin(commandLine()));
  ASSERT_TRUE(pane->waitUntil([&] {
    return pane->lines()[5] == "Press any key to return to system";
  })) << pane->dump();
  // A wait-for given up on could swallow the end's signal, so the screen tells.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The exit line would appear on this row, so an empty row after half a second means the program
  // is still waiting.
  EXPECT_EQ(pane->lines()[6], "") << "the prompt did not wait\n" << pane->dump();
  ASSERT_TRUE(pane->press("x"));
  ASSERT_TRUE(pane->finish()) << pane->dump();
  ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[6] == "exit 255"; })) << pane->dump();
  // The stop's line starts on a fresh line; the key is not echoed.
  const auto lines = pane->lines();
  EXPECT_EQ(lines[0], "File Not Found ERROR.....Check configuration file");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "");
  // The first 44 characters run up to and including the blank after "address"; the address itself
  // is not compared.
  EXPECT_EQ(lines[3].substr(0, 44), "Bad file name in module TOLVARN1 at address ");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "Press any key to return to system");
  EXPECT_EQ(lines[24], StatusLine);
}

TEST_F(FatalStopOnTheTerminal, NoPromptWhenOutputIsRedirected) {
  // No key is sent here, so a run that did prompt would use up the five seconds and fail instead
  // of hanging.
  ASSERT_TRUE(pane->run(commandLine(" > out.txt"), std::chrono::seconds(5))) << pane->dump();
  ASSERT_TRUE(pane->waitUntil([&] {
    // With the report going to the file, the exit line has no fixed row and can follow the status
    // text on the same line, so every row is searched by its ending.
    for (const auto& line : pane->lines()) {
      if (line.ends_with("exit 255")) return true;
    }
    return false;
  })) << pane->dump();
  const std::string out = dir.read("out.txt");
  EXPECT_EQ(out.find("Press any key"), std::string::npos) << out;
  // The leading line break shows that the stop starts on a fresh line in the file as well.
  EXPECT_NE(out.find("\r\nBad file name in module TOLVARN1 at address "), std::string::npos);
}

}  // namespace
}  // namespace tolvarn::test

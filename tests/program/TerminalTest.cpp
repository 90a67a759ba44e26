// The screen on a real terminal: a tmux pane of 80 x 25 read back with its
// colours. The terminal driver draws single scenes the way a run does; whole
// runs of the built program show their reports.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/ScratchDir.h"
#include "support/Tmux.h"

namespace tolvarn::test {
namespace {

// Colours as the pane reports them (SGR parameters).
constexpr int Default = 39;
constexpr int Black = 40;
constexpr int LightGrey = 37;
constexpr int Yellow = 93;
constexpr int LightBlue = 94;
constexpr int LightRed = 91;
constexpr int BrightWhite = 97;

// Put on the last screen line first, so that the test can see the run leave
// that line alone.
const std::string StatusLine = "STATUS LINE";

const std::string NumberList = numberList({"+46087654321", "+46315550199"});

struct ShownLine {
  std::string text;  // as the pane keeps it, without trailing blanks; "*" for the maker's notice
  int foreground;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
    pane = std::make_unique<TmuxPane>(80, 25, dir.path());
    ASSERT_TRUE(pane->started()) << "the tmux pane did not start";
  }

  // The command line that writes the status line, then runs `command`.
  static std::string afterStatusLine(const std::string& command) {
    return "printf '\\033[25;1H" + StatusLine + "'; " + command;
  }
  // The terminal driver drawing one scene.
  static std::string drawCommand(const std::string& scene, const std::string& prefix = "") {
    return afterStatusLine(prefix + TOLVARN_TERMINAL_DRIVER + " " + scene);
  }
  // The built program, then its exit code.
  static std::string runCommand(const std::string& redirect = "") {
    return afterStatusLine(TOLVARN_BINARY + redirect + "; echo \"exit $?\"");
  }

  // A malformed fax log path, which the run fails on inside the trap: the
  // fatal stop.
  void writeFatalStopFiles() {
    dir.write("TOLVARN.CFG", configuration("C:\\ FAX\\IN.LOG", "NUMBERS.TXT", "TOLVARN.LOG"));
    dir.write("NUMBERS.TXT", NumberList);
  }

  // Runs the command line and waits for the shell's prompt on `promptLine`.
  void draw(const std::string& commandLine, int promptLine) {
    ASSERT_TRUE(pane->run(commandLine)) << pane->dump();
    ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[promptLine - 1].ends_with("$"); }))
        << pane->dump();
  }

  // Each line's text, and the colour of each of its characters but blanks.
  void expectLines(const std::vector<ShownLine>& shown) {
    const auto lines = pane->lines();
    const auto cells = pane->cells();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(lines[i], shown[i].text) << "line " << i + 1 << "\n" << pane->dump();
      for (std::size_t column = 0; column < shown[i].text.size(); ++column) {
        if (shown[i].text[column] == ' ') continue;
        EXPECT_EQ(cells[i][column].foreground, shown[i].foreground)
            << "line " << i + 1 << " column " << column + 1;
      }
    }
  }

  // A run's screen: each line's text, every cell of it on black and each
  // character but blanks in the line's colour; then the shell's exit line.
  void expectRunScreen(const std::vector<ShownLine>& shown, const std::string& exitLine) {
    const auto lines = pane->lines();
    const auto cells = pane->cells();
    ASSERT_EQ(lines.size(), 25u) << pane->dump();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i].text != "*") {
        EXPECT_EQ(lines[i], shown[i].text) << pane->dump();
      }
      for (std::size_t column = 0; column < lines[i].size(); ++column) {
        // Black, whatever the terminal's own background: the report stays
        // readable on a light terminal.
        EXPECT_EQ(cells[i][column].background, Black)
            << "line " << i + 1 << " column " << column + 1 << "\n"
            << pane->dump();
        if (lines[i][column] == ' ') continue;
        EXPECT_EQ(cells[i][column].foreground, shown[i].foreground)
            << "line " << i + 1 << " column " << column + 1 << "\n"
            << pane->dump();
      }
    }
    EXPECT_EQ(lines[shown.size()], exitLine) << pane->dump();
    EXPECT_EQ(lines[24], StatusLine) << "the last screen line is never written";
  }

  void expectStatusLineKept() { EXPECT_EQ(pane->lines()[24], StatusLine) << pane->dump(); }

  // The whole screen scrolls again: the shell's output pushes the status
  // line up and the prompt ends on the last line.
  void expectShellScrollsWholeScreen() {
    ASSERT_TRUE(pane->run("seq 1 40")) << pane->dump();
    ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[24] == "$"; })) << pane->dump();
    EXPECT_EQ(pane->lines()[23], "40");
  }

  ScratchDir dir;
  std::unique_ptr<TmuxPane> pane;
};

// Scenes of the terminal driver.

TEST_F(TerminalTest, MatchReportStandsInPlaceAndColour) {
  draw(drawCommand("match"), 7);
  expectLines({{"MATCH DETECTED", Yellow},
               {"", Default},
               {"TOLVARN V1.00 beta", LightBlue},
               {"Fax forwarding filter - TOLVARN developers", LightBlue},
               {"", Default},
               {"EXITING WITH ERRORLEVEL 2", LightRed},
               {"$", BrightWhite}});  // the prompt comes in the colour set last
  for (int line = 8; line <= 24; ++line) EXPECT_EQ(pane->lines()[line - 1], "") << line;
  expectStatusLineKept();
  EXPECT_EQ(pane->cursorLine(), 7);
  EXPECT_EQ(pane->cursorColumn(), 3);
  expectShellScrollsWholeScreen();
}

TEST_F(TerminalTest, NoMatchReportStandsInPlaceAndColour) {
  draw(drawCommand("nomatch"), 7);
  expectLines({{"NO MATCH DETECTED", Yellow},
               {"", Default},
               {"TOLVARN V1.00 beta", LightBlue},
               {"Fax forwarding filter - TOLVARN developers", LightBlue},
               {"", Default},
               {"EXITING WITH ERRORLEVEL 1", LightRed}});
  expectStatusLineKept();
}

TEST_F(TerminalTest, NoColorDrawsSameTextWithoutColour) {
  draw(drawCommand("match", "NO_COLOR=1 "), 7);
  expectLines({{"MATCH DETECTED", Default},
               {"", Default},
               {"TOLVARN V1.00 beta", Default},
               {"Fax forwarding filter - TOLVARN developers", Default},
               {"", Default},
               {"EXITING WITH ERRORLEVEL 2", Default},
               {"$", Default}});
  expectStatusLineKept();
}

TEST_F(TerminalTest, WindowScrollsAboveLastLineAndBreakLandsAtCursor) {
  draw(drawCommand("scroll"), 24);
  std::vector<ShownLine> shown;
  for (int n = 8; n <= 30; ++n) shown.push_back({"line " + std::to_string(n), LightGrey});
  shown.push_back({"*Break*$", LightGrey});
  expectLines(shown);
  expectStatusLineKept();
  expectShellScrollsWholeScreen();
}

TEST_F(TerminalTest, StopLinesOnBottomLineScrollWindowOnly) {
  draw(drawCommand("fatal"), 24);
  std::vector<ShownLine> shown;
  for (int n = 3; n <= 24; ++n) shown.push_back({"line " + std::to_string(n), LightGrey});
  shown.push_back({"Bad file name in module TOLVARN1 at address 1F3A:5F51", LightGrey});
  shown.push_back({"$", LightGrey});
  expectLines(shown);
  expectStatusLineKept();
}

TEST_F(TerminalTest, BreakAfterFullLineStartsNextLine) {
  draw(drawCommand("fullline"), 2);
  expectLines({{std::string(80, 'F'), Yellow}, {"*Break*$", Yellow}});
  expectStatusLineKept();
}

// Whole runs of the built program.

TEST_F(TerminalTest, RunWithoutAMatchShowsTheNoMatchReport) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("FAXIN.LOG", faxLog("+46705550123"));
  dir.write("NUMBERS.TXT", NumberList);
  ASSERT_TRUE(pane->run(runCommand()));
  ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[6] == "exit 1"; })) << pane->dump();
  expectRunScreen({{"NO MATCH DETECTED", Yellow},
                   {"", BrightWhite},
                   {"TOLVARN V1.00 beta", LightBlue},
                   {"*", LightBlue},
                   {"", LightBlue},
                   {"EXITING WITH ERRORLEVEL 1", LightRed}},
                  "exit 1");
  // The colour set last stays: the shell's own text comes out bright white.
  EXPECT_EQ(pane->cells()[6][0].foreground, BrightWhite);
}

TEST_F(TerminalTest, RunWithAMatchShowsTheMatchReport) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("FAXIN.LOG", faxLog("+46315550199"));
  dir.write("NUMBERS.TXT", NumberList);
  ASSERT_TRUE(pane->run(runCommand()));
  ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[6] == "exit 2"; })) << pane->dump();
  expectRunScreen({{"MATCH DETECTED", Yellow},
                   {"", Yellow},
                   {"TOLVARN V1.00 beta", LightBlue},
                   {"*", LightBlue},
                   {"", LightBlue},
                   {"EXITING WITH ERRORLEVEL 2", LightRed}},
                  "exit 2");
}

TEST_F(TerminalTest, TrappedRunKeepsTheColourItFound) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("FAXIN.LOG", faxLog("+46705550123"));
  ASSERT_TRUE(pane->run(runCommand()));
  ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[5] == "exit 3"; })) << pane->dump();
  expectRunScreen({{"File Not Found ERROR.....Check configuration file", LightGrey},
                   {"", LightGrey},
                   {"Check path and file name of number data file", LightGrey},
                   {"", LightGrey},
                   {"EXITING WITH ERRORLEVEL 3", LightGrey}},
                  "exit 3");
}

TEST_F(TerminalTest, FatalStopPromptWaitsForOneKey) {
  writeFatalStopFiles();
  ASSERT_TRUE(pane->begin(runCommand()));
  ASSERT_TRUE(pane->waitUntil([&] {
    return pane->lines()[5] == "Press any key to return to system";
  })) << pane->dump();
  // A wait-for given up on could swallow the end's signal, so the screen tells.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(pane->lines()[6], "") << "the prompt did not wait\n" << pane->dump();
  ASSERT_TRUE(pane->press("x"));
  ASSERT_TRUE(pane->finish()) << pane->dump();
  ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[6] == "exit 255"; })) << pane->dump();
  // The stop's line starts on a fresh line; the key is not echoed.
  const auto lines = pane->lines();
  EXPECT_EQ(lines[0], "File Not Found ERROR.....Check configuration file");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3].substr(0, 44), "Bad file name in module TOLVARN1 at address ");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "Press any key to return to system");
  EXPECT_EQ(lines[24], StatusLine);
}

TEST_F(TerminalTest, FatalStopDoesNotPromptWhenOutputIsRedirected) {
  writeFatalStopFiles();
  ASSERT_TRUE(pane->run(runCommand(" > out.txt"), std::chrono::seconds(5))) << pane->dump();
  ASSERT_TRUE(pane->waitUntil([&] {
    for (const auto& line : pane->lines()) {
      if (line.ends_with("exit 255")) return true;
    }
    return false;
  })) << pane->dump();
  const std::string out = dir.read("out.txt");
  EXPECT_EQ(out.find("Press any key"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\nBad file name in module TOLVARN1 at address "), std::string::npos);
}

// A terminal that takes no control sequences gets the report as plain lines
// where the cursor stands: the shell's lines stay, nothing is coloured.
class DumbTerminalTest : public TerminalTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // `command` with TERM as the case wants it: dumb, or not set at all.
  std::string withTerm(const std::string& command) const {
    return (GetParam() == "dumb" ? "TERM=dumb " : "env -u TERM ") + command;
  }
  bool shows(const std::string& text) const {
    for (const auto& line : pane->lines()) {
      if (line == text) return true;
    }
    return false;
  }
};

TEST_P(DumbTerminalTest, ReportIsPlainText) {
  dir.write("TOLVARN.CFG", LocalConfiguration);
  dir.write("FAXIN.LOG", faxLog("+46705550123"));
  dir.write("NUMBERS.TXT", NumberList);
  ASSERT_TRUE(pane->run("echo BEFORE; " + withTerm(TOLVARN_BINARY) + "; echo \"exit $?\""));
  ASSERT_TRUE(pane->waitUntil([&] { return shows("exit 1"); })) << pane->dump();
  const auto lines = pane->lines();
  const auto before = std::find(lines.begin(), lines.end(), "BEFORE");
  ASSERT_NE(before, lines.end()) << "the run cleared the screen\n" << pane->dump();
  ASSERT_GE(lines.end() - before, 9) << pane->dump();
  const std::vector<std::string> report(before + 1, before + 9);
  EXPECT_EQ(report, (std::vector<std::string>{"NO MATCH DETECTED", "", "TOLVARN V1.00 beta",
                                              report[3], "", "EXITING WITH ERRORLEVEL 1", "",
                                              "exit 1"}))
      << pane->dump();
  for (const auto& line : pane->cells()) {
    for (const PaneCell& cell : line) {
      EXPECT_EQ(cell.foreground, 39) << pane->dump();
      EXPECT_EQ(cell.background, 49) << pane->dump();
    }
  }
}

TEST_P(DumbTerminalTest, FatalStopPromptStillWaitsForOneKey) {
  writeFatalStopFiles();
  ASSERT_TRUE(pane->begin(withTerm(TOLVARN_BINARY) + "; echo \"exit $?\""));
  ASSERT_TRUE(pane->waitUntil([&] { return shows("Press any key to return to system"); }))
      << pane->dump();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(shows("exit 255")) << "the prompt did not wait\n" << pane->dump();
  ASSERT_TRUE(pane->press("x"));
  ASSERT_TRUE(pane->finish()) << pane->dump();
  ASSERT_TRUE(pane->waitUntil([&] { return shows("exit 255"); })) << pane->dump();
}

INSTANTIATE_TEST_SUITE_P(Terms, DumbTerminalTest, ::testing::Values("dumb", "unset"));

}  // namespace
}  // namespace tolvarn::test

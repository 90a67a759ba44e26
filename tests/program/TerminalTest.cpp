// The screen drawn on a real terminal: a tmux pane of 80 x 25 read back with
// its colours.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "support/Tmux.h"

namespace tolvarn::test {
namespace {

// Puts a status text on the last screen line first, so that the test can see
// the run leave that line alone.
const std::string StatusLine = "STATUS LINE";

std::string drawCommand(const std::string& scene, const std::string& prefix = "") {
  return "printf '\\033[25;1H" + StatusLine + "'; " + prefix + TOLVARN_TERMINAL_DRIVER + " " +
         scene;
}

constexpr int Default = 39;
constexpr int Yellow = 93;
constexpr int LightBlue = 94;
constexpr int LightRed = 91;
constexpr int BrightWhite = 97;

struct ShownLine {
  std::string text;
  int foreground;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
    pane = std::make_unique<TmuxPane>(80, 25, scratch.path());
    ASSERT_TRUE(pane->started()) << "the tmux pane did not start";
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

  void expectStatusLineKept() { EXPECT_EQ(pane->lines()[24], StatusLine) << pane->dump(); }

  // The whole screen scrolls again: the shell's output pushes the status
  // line up and the prompt ends on the last line.
  void expectShellScrollsWholeScreen() {
    ASSERT_TRUE(pane->run("seq 1 40")) << pane->dump();
    ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[24] == "$"; })) << pane->dump();
    EXPECT_EQ(pane->lines()[23], "40");
  }

  ScratchDir scratch;
  std::unique_ptr<TmuxPane> pane;
};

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
  for (int n = 8; n <= 30; ++n) shown.push_back({"line " + std::to_string(n), 37});
  shown.push_back({"*Break*$", 37});
  expectLines(shown);
  expectStatusLineKept();
  expectShellScrollsWholeScreen();
}

TEST_F(TerminalTest, StopLinesOnBottomLineScrollWindowOnly) {
  draw(drawCommand("fatal"), 24);
  std::vector<ShownLine> shown;
  for (int n = 3; n <= 24; ++n) shown.push_back({"line " + std::to_string(n), 37});
  shown.push_back({"Bad file name in module TOLVARN1 at address 1F3A:5F51", 37});
  shown.push_back({"$", 37});
  expectLines(shown);
  expectStatusLineKept();
}

TEST_F(TerminalTest, BreakAfterFullLineStartsNextLine) {
  draw(drawCommand("fullline"), 2);
  expectLines({{std::string(80, 'F'), Yellow}, {"*Break*$", Yellow}});
  expectStatusLineKept();
}

}  // namespace
}  // namespace tolvarn::test

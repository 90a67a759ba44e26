// On a terminal the screen stays the DOS screen: a failed run whose
// standard error is the terminal writes nothing more there, and one whose
// standard error goes to a file writes its line there alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ProgramFiles.h"
#include "support/ScratchDir.h"
#include "support/Tmux.h"

namespace tolvarn::test {
namespace {

const std::vector<std::string> TrapScreen = {"File Not Found ERROR.....Check configuration file",
                                             "",
                                             "Check path and file name of number data file",
                                             "",
                                             "EXITING WITH ERRORLEVEL 3",
                                             "exit 3"};

class DiagnosticOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
    dir.write("TOLVARN.CFG", LocalConfiguration);
    dir.write("FAXIN.LOG",
              "12-23-2026,14:02:11,\"RECEIVED 3 PAGES 14400 BPS V.17 ECM 00:01:42 +46705550123 "
              "OK\"\r\n");
    pane = std::make_unique<TmuxPane>(80, 25, dir.path());
    ASSERT_TRUE(pane->started());
  }

  // The screen of the trap, then the shell's line with the exit code, and
  // nothing else anywhere in the pane.
  void expectTrapScreenAlone() {
    ASSERT_TRUE(pane->waitUntil([&] { return pane->lines()[5] == "exit 3"; })) << pane->dump();
    const std::vector<std::string> lines = pane->lines();
    for (std::size_t i = 0; i < TrapScreen.size(); ++i) {
      EXPECT_EQ(lines[i], TrapScreen[i]) << pane->dump();
    }
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find("tolvarn"), std::string::npos) << pane->dump();
    }
  }

  ScratchDir dir;
  std::unique_ptr<TmuxPane> pane;
};

TEST_F(DiagnosticOnATerminal, NothingExtraWhenStandardErrorIsTheTerminal) {
  ASSERT_TRUE(pane->run(std::string(TOLVARN_BINARY) + "; echo \"exit $?\""));
  expectTrapScreenAlone();
}

TEST_F(DiagnosticOnATerminal, TheLineGoesToStandardErrorElsewhere) {
  ASSERT_TRUE(pane->run(std::string(TOLVARN_BINARY) + " 2>err.txt; echo \"exit $?\""));
  expectTrapScreenAlone();
  EXPECT_EQ(dir.read("err.txt"), "tolvarn: error 53: no number list C:\\NUMBERS.TXT\n");
}

}  // namespace
}  // namespace tolvarn::test

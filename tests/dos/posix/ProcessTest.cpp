#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "dos/posix/Break.h"
#include "dos/posix/Console.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/Keyboard.h"
#include "dos/posix/Process.h"

namespace tolvarn::dos::posix {
namespace {

// A console on /dev/null: no terminal to give back.
struct PosixProcessTest : ::testing::Test {
  int nul = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  PosixConsole console{nul};
  PosixFileSystem files;
  PosixProcess process{console, files};
  PosixKeyboard keyboard;

  ~PosixProcessTest() override {
    restoreBreakSignals();
    restorePipeSignal();
    ::close(nul);
  }
};

TEST_F(PosixProcessTest, GivenBackTheSignalsEndTheProcessAgain) {
  process.takeOver();
  process.giveBack();
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// Once the outcome is final a late signal is only noted, even after the
// rest of what the run took over is given back.
TEST_F(PosixProcessTest, AfterKeepBreakNotedASignalOnlyNotesABreak) {
  process.takeOver();
  process.keepBreakNoted();
  process.giveBack();
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(keyboard.takeBreak());
  struct sigaction pipe {};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &pipe), 0);
  EXPECT_EQ(pipe.sa_handler, SIG_IGN);
}

TEST_F(PosixProcessTest, AnInheritedIgnoreOfHangUpAndInterruptStays) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction savedHangUp {}, savedInterrupt {};
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &savedHangUp), 0);
  ASSERT_EQ(sigaction(SIGINT, &ignore, &savedInterrupt), 0);
  process.takeOver();
  ASSERT_EQ(::raise(SIGHUP), 0);
  ASSERT_EQ(::raise(SIGINT), 0);
  EXPECT_FALSE(keyboard.takeBreak());
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(keyboard.takeBreak());
  process.giveBack();
  sigaction(SIGHUP, &savedHangUp, nullptr);
  sigaction(SIGINT, &savedInterrupt, nullptr);
}

}  // namespace
}  // namespace tolvarn::dos::posix

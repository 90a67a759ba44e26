// The break, the critical-error mode and the process's last resort. The
// console's control events are delivered here by calling the handler as
// the console would: Wine cannot send Ctrl+Break to a process.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "dos/win32/Break.h"
#include "dos/win32/FileSystem.h"
#include "dos/win32/Keyboard.h"
#include "dos/win32/Process.h"
#include "support/win32/WindowsScratch.h"

namespace tolvarn::dos::win32 {
namespace {

using std::chrono::milliseconds;

class Break : public testing::Test {
 protected:
  Break() { takePendingBreak(); }
  ~Break() override { takePendingBreak(); }
};

TEST_F(Break, CtrlBreakIsNotedOnceAndCtrlCIsIgnored) {
  Win32Keyboard keyboard(INVALID_HANDLE_VALUE);
  EXPECT_TRUE(onControlEvent(CTRL_C_EVENT));
  EXPECT_FALSE(keyboard.takeBreak());

  EXPECT_TRUE(onControlEvent(CTRL_BREAK_EVENT));
  EXPECT_TRUE(breakPending());
  EXPECT_EQ(WaitForSingleObject(breakEvent(), 0), WAIT_OBJECT_0);
  EXPECT_TRUE(keyboard.takeBreak());
  EXPECT_FALSE(keyboard.takeBreak());
  EXPECT_EQ(WaitForSingleObject(breakEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(Break, EventsOtherThanTheConsolesAreLeftToTheNextHandler) {
  EXPECT_FALSE(onControlEvent(0x7F));
  EXPECT_FALSE(breakPending());
}

// A read from a pipe that no one writes to waits; a break ends the wait so
// that the run sees the break at its next step.
TEST_F(Break, EndsAReadThatWaitsOnAPipe) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  const HANDLE savedInput = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, readEnd);
  Win32FileSystem files;
  SetStdHandle(STD_INPUT_HANDLE, savedInput);
  installBreakHandler();

  std::thread breaker([] {
    std::this_thread::sleep_for(milliseconds(200));
    onControlEvent(CTRL_BREAK_EVENT);
  });
  std::uint8_t buffer[16];
  const Result<std::size_t> read = files.read(StandardInput, buffer);
  breaker.join();
  removeBreakHandler();
  EXPECT_FALSE(read.ok());
  EXPECT_TRUE(takePendingBreak());
  CloseHandle(writeEnd);
  CloseHandle(readEnd);
}

// Only a wait is ended: a file on the disk still reads while a break is
// pending, so the break cannot turn into a failure of a step.
TEST_F(Break, APendingBreakFailsNoReadOfAFile) {
  test::WindowsScratch scratch;
  scratch.write("DATA.TXT", "data");
  Win32FileSystem files;
  installBreakHandler();
  onControlEvent(CTRL_BREAK_EVENT);
  const Result<Handle> handle = files.open(scratch / "DATA.TXT", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(handle.ok());
  std::uint8_t buffer[8];
  const Result<std::size_t> read = files.read(handle.value(), buffer);
  removeBreakHandler();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), 4u);
  EXPECT_TRUE(files.close(handle.value()).ok());
  EXPECT_TRUE(takePendingBreak());
}

TEST(ErrorMode, TakenOverForTheRunAndGivenBack) {
  const UINT before = GetErrorMode();
  {
    Win32Process process;
    process.takeOver();
    EXPECT_NE(GetErrorMode() & SEM_FAILCRITICALERRORS, 0u);
    EXPECT_NE(GetErrorMode() & SEM_NOGPFAULTERRORBOX, 0u);
    process.giveBack();
  }
  EXPECT_EQ(GetErrorMode(), before);
}

TEST(Version, IsOneThatHasTheSharedRead) {
  Win32Process process;
  EXPECT_GE(process.version().major, 3);
}

// abort()'s own status on Windows is 3, the one a failed run ends with.
TEST(LastResortDeathTest, ATerminateEndsWithTheFatalStopsCode) {
  EXPECT_EXIT(
      {
        installLastResort();
        std::terminate();
      },
      testing::ExitedWithCode(255), "");
}

TEST(LastResortDeathTest, AnAbortEndsWithTheFatalStopsCode) {
  EXPECT_EXIT(
      {
        installLastResort();
        std::abort();
      },
      testing::ExitedWithCode(255), "");
}

TEST(LastResortDeathTest, AnExceptionNoOneCatchesEndsWithTheFatalStopsCode) {
  EXPECT_EXIT(
      {
        installLastResort();
        std::thread([] { throw 1; }).join();
      },
      testing::ExitedWithCode(255), "");
}

}  // namespace
}  // namespace tolvarn::dos::win32

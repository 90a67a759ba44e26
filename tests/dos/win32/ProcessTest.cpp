// The break, the critical-error mode and the process's last resort. The
// console's control events are delivered here by calling the handler as
// the console would: Wine cannot send Ctrl+Break to a process.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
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

TEST_F(Break, CtrlBreakIsNotedOnce) {
  installBreakHandler();
  Win32Keyboard keyboard(INVALID_HANDLE_VALUE);
  EXPECT_TRUE(onControlEvent(CTRL_BREAK_EVENT));
  EXPECT_TRUE(breakPending());
  EXPECT_EQ(WaitForSingleObject(breakEvent(), 0), WAIT_OBJECT_0);
  EXPECT_TRUE(keyboard.takeBreak());
  EXPECT_FALSE(keyboard.takeBreak());
  EXPECT_EQ(WaitForSingleObject(breakEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  removeBreakHandler();
}

// Each control event as the console delivers it (Wine sends none of them):
// whether it is a break, and whether the handler holds the process for a
// moment so that the run can end as a break does before the system ends it.
struct ControlEventCase {
  const char* name;
  DWORD event;
  bool breaks;
  bool holds;
};

class ControlEvent : public testing::TestWithParam<ControlEventCase> {
 protected:
  ControlEvent() { takePendingBreak(); }
  ~ControlEvent() override { takePendingBreak(); }
};

TEST_P(ControlEvent, IsTakenAsABreakOrIgnored) {
  const ControlEventCase& row = GetParam();
  installBreakHandler();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(onControlEvent(row.event));
  const auto held = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(breakPending(), row.breaks);
  EXPECT_EQ(WaitForSingleObject(breakEvent(), 0) == WAIT_OBJECT_0, row.breaks);
  removeBreakHandler();
  if (row.holds) {
    EXPECT_GE(held, milliseconds(3000));
  } else {
    EXPECT_LT(held, milliseconds(1000));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Events, ControlEvent,
    testing::Values(ControlEventCase{"CtrlC", CTRL_C_EVENT, false, false},
                    ControlEventCase{"CtrlBreak", CTRL_BREAK_EVENT, true, false},
                    ControlEventCase{"ClosingTheConsole", CTRL_CLOSE_EVENT, true, true},
                    // Sent to services only, when any user logs off.
                    ControlEventCase{"Logoff", CTRL_LOGOFF_EVENT, false, false},
                    ControlEventCase{"Shutdown", CTRL_SHUTDOWN_EVENT, true, true}),
    [](const testing::TestParamInfo<ControlEventCase>& info) { return info.param.name; });

TEST_F(Break, TheHandlersHandlesAreClosedWithIt) {
  installBreakHandler();
  const HANDLE event = breakEvent();
  ASSERT_NE(event, nullptr);
  DWORD flags = 0;
  EXPECT_TRUE(GetHandleInformation(event, &flags));
  removeBreakHandler();
  EXPECT_EQ(breakEvent(), nullptr);
  EXPECT_FALSE(GetHandleInformation(event, &flags));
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

// A pipe that no one writes to, and a guard that frees a read of it which
// is still waiting after 3 seconds, counting it as one a break missed.
class WaitingPipe {
 public:
  WaitingPipe() {
    CreatePipe(&readEnd, &writeEnd, nullptr, 0);
    rescuer_ = std::thread([this] {
      const auto deadline = std::chrono::steady_clock::now() + milliseconds(3000);
      while (!ended && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
      }
      if (ended) return;
      missed = true;
      DWORD written = 0;
      WriteFile(writeEnd, "x", 1, &written, nullptr);
    });
  }
  ~WaitingPipe() {
    ended = true;
    rescuer_.join();
    CloseHandle(writeEnd);
    CloseHandle(readEnd);
  }
  WaitingPipe(const WaitingPipe&) = delete;
  WaitingPipe& operator=(const WaitingPipe&) = delete;

  // A file system whose standard input is the pipe.
  std::unique_ptr<Win32FileSystem> readingFiles() const {
    const HANDLE savedInput = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, readEnd);
    auto files = std::make_unique<Win32FileSystem>();
    SetStdHandle(STD_INPUT_HANDLE, savedInput);
    return files;
  }

  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  std::atomic<bool> ended{false};  // the read has ended
  std::atomic<bool> missed{false};

 private:
  std::thread rescuer_;
};

// The same window held open: the break comes inside the wait's guard but
// before any read has begun, as when the run is put aside between its check
// and its read. The cancel finds nothing then; it is tried again until the
// read that follows has ended.
TEST_F(Break, ACancelThatFindsNoReadYetIsTriedAgainUntilTheReadEnds) {
  WaitingPipe pipe;
  installBreakHandler();
  std::thread breaker;
  BOOL done = FALSE;
  DWORD failure = 0;
  {
    const BreakableWait wait;
    breaker = std::thread([] { onControlEvent(CTRL_BREAK_EVENT); });
    std::this_thread::sleep_for(milliseconds(100));
    char buffer[4];
    DWORD got = 0;
    done = ReadFile(pipe.readEnd, buffer, sizeof buffer, &got, nullptr);
    failure = GetLastError();
    pipe.ended = true;
  }
  breaker.join();
  removeBreakHandler();
  EXPECT_FALSE(pipe.missed);
  EXPECT_FALSE(done);
  EXPECT_EQ(failure, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_TRUE(takePendingBreak());
}

// A break that comes between the read's check for a break and the start of
// its wait still ends it: the pipe's read, broken right at its start, over
// and over. A read the break missed is freed by writing to the pipe, and
// counted.
TEST_F(Break, EndsAReadItMeetsAtItsStart) {
  constexpr int Rounds = 300;
  for (int round = 0; round < Rounds; ++round) {
    WaitingPipe pipe;
    const std::unique_ptr<Win32FileSystem> files = pipe.readingFiles();
    installBreakHandler();
    std::atomic<bool> reading{false};
    std::thread breaker([&] {
      while (!reading) {
      }
      // A few rounds of spinning more each time, to land anywhere about
      // the read's start.
      volatile int spin = 0;
      while (spin < (round % 50) * 20) spin = spin + 1;
      onControlEvent(CTRL_BREAK_EVENT);
    });
    std::uint8_t buffer[16];
    reading = true;
    const Result<std::size_t> read = files->read(StandardInput, buffer);
    pipe.ended = true;
    breaker.join();
    removeBreakHandler();
    takePendingBreak();
    EXPECT_FALSE(read.ok()) << "round " << round;
    ASSERT_FALSE(pipe.missed) << "round " << round;
  }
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

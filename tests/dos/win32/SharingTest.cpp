// Sharing modes through the real layer: two opens of one scratch file, each
// through a file system of its own as two programs would open it.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "dos/win32/FileSystem.h"
#include "errors/SystemFailure.h"
#include "support/SharingCases.h"
#include "support/win32/WindowsScratch.h"

namespace tolvarn::dos::win32 {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds ShortRetry{30};

std::unique_ptr<Win32FileSystem> layer(milliseconds retry = ShortRetry) {
  Win32FileSystemOptions options;
  options.sharingRetry = retry;
  return std::make_unique<Win32FileSystem>(options);
}

using test::Append;
using test::Output;
using test::PlainRead;
using test::SharedRead;
using test::SharingCase;

// SHARE's pairs, and where Windows lets more in: a reader that lets others
// write (a log viewer) and the runs that append go on beside each other; one
// that does not stops them.
std::vector<SharingCase> logViewerCases() {
  std::vector<SharingCase> cases = test::ShareSharingCases;
  cases.insert(cases.end(), {{"SharedReaderBesideAnAppender", Append, SharedRead, false},
                             {"AppenderBesideASharedReader", SharedRead, Append, false},
                             {"AppenderBarredByAPlainReader", PlainRead, Append, true}});
  return cases;
}

class SharingPairs : public testing::TestWithParam<SharingCase> {
 protected:
  SharingPairs() { scratch.write("DATA.TXT", "KEEP"); }

  test::WindowsScratch scratch;
  std::unique_ptr<Win32FileSystem> first = layer();
  std::unique_ptr<Win32FileSystem> second = layer();
};

TEST_P(SharingPairs, SecondOpenConflictsOnlyWhereTheModesExcludeEachOther) {
  const SharingCase& row = GetParam();
  const std::string name = scratch / "DATA.TXT";
  const Result<Handle> held = first->open(name, row.held.access, row.held.sharing);
  ASSERT_TRUE(held.ok());
  const Result<Handle> wanted = second->open(name, row.wanted.access, row.wanted.sharing);
  EXPECT_EQ(!wanted.ok(), row.conflict);
  if (wanted.ok()) {
    EXPECT_TRUE(second->close(wanted.value()).ok());
  } else {
    EXPECT_EQ(wanted.error().code, code::AccessDenied);
    EXPECT_EQ(wanted.error().extended, code::SharingViolation);
    EXPECT_EQ(systemFailureNumber(SystemCall::OpenForReading, wanted.error(), true),
              error::PermissionDenied);
  }
  EXPECT_TRUE(first->close(held.value()).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SharingPairs,
    testing::ValuesIn(test::withRunModeCases(logViewerCases())),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SharingRetry, AConflictIsAskedAgainUntilTheRetryEnds) {
  test::WindowsScratch scratch;
  scratch.write("LOG.TXT", "x");
  auto holder = layer();
  const Result<Handle> held = holder->open(scratch / "LOG.TXT", Append.access, Append.sharing);
  ASSERT_TRUE(held.ok());

  auto waiting = layer(milliseconds(300));
  const auto start = steady_clock::now();
  const Result<Handle> refused = waiting->open(scratch / "LOG.TXT", Append.access, Append.sharing);
  EXPECT_FALSE(refused.ok());
  EXPECT_GE(steady_clock::now() - start, milliseconds(300));

  // Released while the other waits: that one gets the file.
  std::thread release([&] {
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_TRUE(holder->close(held.value()).ok());
  });
  const Result<Handle> taken = waiting->open(scratch / "LOG.TXT", Append.access, Append.sharing);
  release.join();
  ASSERT_TRUE(taken.ok());
  EXPECT_TRUE(waiting->close(taken.value()).ok());
}

TEST(SharingCreate, ACreatedFileIsHeldAgainstEveryOpen) {
  test::WindowsScratch scratch;
  auto creator = layer();
  const Result<Handle> created = creator->create(scratch / "NEW.LOG", attribute::Normal);
  ASSERT_TRUE(created.ok());
  auto other = layer();
  EXPECT_FALSE(other->open(scratch / "NEW.LOG", SharedRead.access, SharedRead.sharing).ok());
  // Nor is it emptied under its holder.
  EXPECT_FALSE(other->create(scratch / "NEW.LOG", attribute::Normal).ok());
  EXPECT_TRUE(creator->close(created.value()).ok());
}

// A range that another program locked fails the read inside it. Wine keeps
// byte-range locks but does not hold reads to them, so this shows only on
// Windows; the run's number for it is in the translation tests.
TEST(LockedRange, AReadInsideItFailsWithALockViolation) {
  if (test::underWine()) GTEST_SKIP() << "Wine does not refuse reads in a locked range";
  test::WindowsScratch scratch;
  scratch.write("DATA.TXT", "0123456789");
  const std::string name = scratch / "DATA.TXT";
  HANDLE other = CreateFileW(std::wstring(name.begin(), name.end()).c_str(),
                             GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED range{};
  ASSERT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 10, 0,
                         &range));
  Win32FileSystem files;
  const Result<Handle> handle = files.open(name, SharedRead.access, SharedRead.sharing);
  ASSERT_TRUE(handle.ok());
  std::uint8_t buffer[4];
  const Result<std::size_t> read = files.read(handle.value(), buffer);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().extended, code::LockViolation);
  EXPECT_EQ(systemFailureNumber(SystemCall::FileTransfer, read.error(), true),
            error::PermissionDenied);
  EXPECT_TRUE(files.close(handle.value()).ok());
  UnlockFileEx(other, 0, 10, 0, &range);
  CloseHandle(other);
}

}  // namespace
}  // namespace tolvarn::dos::win32

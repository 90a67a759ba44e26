// Changing a file on DOS, which cannot rename over one: a whole file under
// the name at every step, and a change that broke off finished or undone.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeDos.h"
#include "dos/DosText.h"
#include "dos/msdos/DosNames.h"
#include "dos/msdos/HostAccess.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::FakeDos;

// A new file of text alone, and one of text and a range of the old file.
std::vector<FilePiece> textOnly(const std::string& text) { return {{text, 0, 0}}; }
std::vector<FilePiece> textThenRange(const std::string& text, std::uint64_t from,
                                     std::uint64_t to) {
  return {{text, 0, 0}, {"", from, to}};
}

const std::string List = "C:\\FAX\\NUMBERS.LST";

class Replace : public testing::Test {
 protected:
  Replace() {
    dos.addDirectory("C:\\FAX");
    dos.addFile(List, "old\r\n", attribute::Archive | attribute::Hidden);
  }

  std::string readThroughOpen() {
    const Result<Handle> opened = files.open(List, Access::Read, Sharing::DenyWrite);
    if (!opened.ok()) return "code " + std::to_string(opened.error().code);
    std::uint8_t buffer[100];
    const Result<std::size_t> got = files.read(opened.value(), buffer);
    static_cast<void>(files.close(opened.value()));
    return std::string(reinterpret_cast<const char*>(buffer), got.value());
  }

  // The step the fake is in when a function is called on a name.
  std::size_t indexOfCall(std::uint16_t function, const std::string& name) {
    const auto& calls = dos.calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if ((calls[i].ax >> 8) == function && sameIgnoringCase(calls[i].name, name)) return i;
    }
    return calls.size();
  }

  FakeDos dos;
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  MsdosHostAccess host{files, breaks};
  const ChangeNames names = changeNamesOf(List);
  int waitsTold = 0;
  const std::function<void()> tellWaiting = [this] { ++waitsTold; };
};

TEST_F(Replace, PutsTheNewFileInPlaceWithTheOldOnesAttributes) {
  ASSERT_TRUE(host.replaceFile(List, textOnly("new\r\n")).ok());
  EXPECT_EQ(dos.contents(List), "new\r\n");
  EXPECT_EQ(dos.attributesOf(List), attribute::Archive | attribute::Hidden);
  EXPECT_EQ(dos.filesIn("C:\\FAX"), (std::vector<std::string>{"NUMBERS.LST"}));
  // The new copy is on the disk before the old one leaves its name.
  EXPECT_EQ(dos.commitsOf(names.fresh), 1);
  const auto& calls = dos.calls();
  const std::size_t oldMoved = indexOfCall(0x56, List);
  ASSERT_LT(oldMoved, calls.size());
  const auto commit = std::find_if(calls.begin(), calls.end(),
                                   [](const fake::Call& call) { return call.ax == 0x6800; });
  ASSERT_NE(commit, calls.end());
  EXPECT_LT(static_cast<std::size_t>(commit - calls.begin()), oldMoved);
}

TEST_F(Replace, CopiesTheOldFilesRangesBetweenTheNewText) {
  // More than a block of the copy, so that it goes over in several.
  std::string rest;
  for (int i = 0; rest.size() < 10000; ++i) rest += "item " + std::to_string(i) + "\r\n";
  dos.addFile(List, "head\r\n" + rest, attribute::Archive);
  const std::uint64_t size = 6 + rest.size();
  ASSERT_TRUE(host.replaceFile(List, textThenRange("new\r\n", 6, size)).ok());
  EXPECT_EQ(dos.contents(List), "new\r\n" + rest);
  // A range in the middle, then text again.
  const std::string copied = dos.contents(List);
  ASSERT_TRUE(host.replaceFile(List, std::vector<FilePiece>{{"a", 0, 0}, {"", 5, 11}, {"z", 0, 0}}).ok());
  EXPECT_EQ(dos.contents(List), "a" + copied.substr(5, 6) + "z");
  EXPECT_EQ(dos.filesIn("C:\\FAX"), (std::vector<std::string>{"NUMBERS.LST"}));
  // A range past the file's end: it changed under the lock.
  EXPECT_EQ(host.replaceFile(List, textThenRange("x\r\n", 0, 1000)).error().code,
            code::AccessDenied);
  EXPECT_EQ(dos.contents(List), "a" + copied.substr(5, 6) + "z");
  // Without an old file there is no range to copy.
  EXPECT_EQ(host.replaceFile("C:\\FAX\\NEWLIST.LST", textThenRange("y\r\n", 0, 1)).error().code,
            code::FileNotFound);
}

TEST_F(Replace, AnOldFileThatCannotBeReadLeavesItAlone) {
  const std::size_t standardHandles = dos.openHandles();
  dos.inject({0x3F, "NUMBERS.LST", 5, std::nullopt, 0});
  EXPECT_EQ(host.replaceFile(List, textThenRange("new\r\n", 0, 5)).error().code, code::AccessDenied);
  EXPECT_EQ(dos.contents(List), "old\r\n");
  EXPECT_EQ(dos.filesIn("C:\\FAX"), (std::vector<std::string>{"NUMBERS.LST"}));
  EXPECT_EQ(dos.openHandles(), standardHandles);
}

TEST_F(Replace, MakesAFileThatWasNotThere) {
  const std::string other = "C:\\FAX\\NEWLIST.LST";
  ASSERT_TRUE(host.replaceFile(other, textOnly("x\r\n")).ok());
  EXPECT_EQ(dos.contents(other), "x\r\n");
  EXPECT_FALSE(dos.exists(changeNamesOf(other).fresh));
}

TEST_F(Replace, AFailedWriteLeavesTheOldFileAlone) {
  dos.diskSpace = 2;
  EXPECT_EQ(host.replaceFile(List, textOnly("new\r\n")).error().code, code::DiskFull);
  EXPECT_EQ(dos.contents(List), "old\r\n");
  EXPECT_EQ(dos.filesIn("C:\\FAX"), (std::vector<std::string>{"NUMBERS.LST"}));
}

TEST_F(Replace, AFailedRenameOfTheNewCopyPutsTheOldOneBack) {
  dos.inject({0x56, names.fresh.substr(7), 5, std::nullopt, 0});
  EXPECT_FALSE(host.replaceFile(List, textOnly("new\r\n")).ok());
  EXPECT_EQ(dos.contents(List), "old\r\n");
  EXPECT_EQ(dos.filesIn("C:\\FAX"), (std::vector<std::string>{"NUMBERS.LST"}));
}

TEST_F(Replace, ARunBetweenTheRenamesReadsTheWholeOldFile) {
  // The machine stopped after step 2: the old file kept, the new one whole.
  dos.addFile(names.kept, "old\r\n");
  dos.addFile(names.fresh, "new\r\n");
  ASSERT_TRUE(files.remove(List).ok());
  EXPECT_EQ(readThroughOpen(), "old\r\n");
  // The next change finishes the broken one before it looks at the file.
  const Result<std::unique_ptr<HeldLock>> lock = host.lockChanges(List, tellWaiting);
  ASSERT_TRUE(lock.ok());
  EXPECT_EQ(dos.contents(List), "new\r\n");
  EXPECT_FALSE(dos.exists(names.kept));
  EXPECT_FALSE(dos.exists(names.fresh));
}

TEST_F(Replace, AChangeThatStoppedBeforeItsNewCopyWasWholeIsUndone) {
  dos.addFile(names.kept, "old\r\n");
  ASSERT_TRUE(files.remove(List).ok());
  const Result<std::unique_ptr<HeldLock>> lock = host.lockChanges(List, tellWaiting);
  ASSERT_TRUE(lock.ok());
  EXPECT_EQ(dos.contents(List), "old\r\n");
  EXPECT_FALSE(dos.exists(names.kept));
}

TEST_F(Replace, LeftOversBesideAWholeFileAreCleared) {
  dos.addFile(names.kept, "older\r\n");
  dos.addFile(names.fresh, "half");
  const Result<std::unique_ptr<HeldLock>> lock = host.lockChanges(List, tellWaiting);
  ASSERT_TRUE(lock.ok());
  EXPECT_EQ(dos.contents(List), "old\r\n");
  EXPECT_FALSE(dos.exists(names.kept));
  EXPECT_FALSE(dos.exists(names.fresh));
}

TEST_F(Replace, AMissingFileWithNothingKeptIsMissing) {
  ASSERT_TRUE(files.remove(List).ok());
  EXPECT_EQ(readThroughOpen(), "code 2");
}

TEST_F(Replace, TheLockIsAFileOpenedDenyAllAndNoRecordLock) {
  const Result<std::unique_ptr<HeldLock>> lock = host.lockChanges(List, tellWaiting);
  ASSERT_TRUE(lock.ok());
  EXPECT_TRUE(dos.exists(names.lock));
  EXPECT_EQ(dos.attributesOf(names.lock) & attribute::Hidden, attribute::Hidden);
  const Result<Handle> other = files.openExactly(names.lock, Access::Read, Sharing::DenyNone);
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error().extended, code::SharingViolation);
  for (std::uint16_t ax : dos.functionsCalled()) EXPECT_NE(ax >> 8, 0x5C);
}

TEST_F(Replace, ASecondChangeWaitsForTheFirst) {
  auto first = std::make_unique<Result<std::unique_ptr<HeldLock>>>(host.lockChanges(List, tellWaiting));
  ASSERT_TRUE(first->ok());
  int idles = 0;
  dos.onIdle = [&] {
    // The holder finishes after a few ticks.
    if (++idles == 5) first.reset();
  };
  const Result<std::unique_ptr<HeldLock>> second = host.lockChanges(List, tellWaiting);
  EXPECT_TRUE(second.ok());
  EXPECT_GE(idles, 5);
  // Told once, before the first wait; the first change, never held up, not.
  EXPECT_EQ(waitsTold, 1);
}

TEST_F(Replace, TheWaitForTheLockEndsAfterChangeLockWait) {
  const Result<std::unique_ptr<HeldLock>> first = host.lockChanges(List, tellWaiting);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(waitsTold, 0);
  int ticks = 0;
  dos.onIdle = [&] { ++ticks; };
  const Result<std::unique_ptr<HeldLock>> second = host.lockChanges(List, tellWaiting);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().code, code::LockViolation);
  EXPECT_EQ(waitsTold, 1);
  // 18.2 ticks a second.
  const auto waited = std::chrono::duration<double>(ticks * 65536.0 / 1193180.0);
  EXPECT_GE(waited, HostAccess::ChangeLockWait);
  EXPECT_LT(waited, HostAccess::ChangeLockWait + std::chrono::seconds(1));
}

TEST_F(Replace, ALockThatIsADeviceIsRefusedNeverWaitedOn) {
  const std::size_t standardHandles = dos.openHandles();
  // A driver named as the lock: every open of the name reaches the device.
  const std::string lockFile = lastComponentOf(names.lock);
  dos.drivers.insert(lockFile.substr(0, lockFile.find('.')));
  int idles = 0;
  dos.onIdle = [&] { ++idles; };
  const Result<std::unique_ptr<HeldLock>> lock = host.lockChanges(List, tellWaiting);
  ASSERT_FALSE(lock.ok());
  EXPECT_EQ(lock.error().code, code::AccessDenied);
  EXPECT_EQ(idles, 0);
  EXPECT_EQ(waitsTold, 0);
  EXPECT_EQ(dos.openHandles(), standardHandles);
}

TEST_F(Replace, ABreakEndsTheWaitForTheLock) {
  const Result<std::unique_ptr<HeldLock>> first = host.lockChanges(List, tellWaiting);
  ASSERT_TRUE(first.ok());
  dos.onIdle = [&] { dos.breakNoted = true; };
  const Result<std::unique_ptr<HeldLock>> second = host.lockChanges(List, tellWaiting);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().extended, code::SharingViolation);
  // The break is still the run's to act on.
  EXPECT_TRUE(breaks.take());
}

TEST_F(Replace, TellsAReadOnlyFile) {
  dos.addFile("C:\\FAX\\RO.LST", "", attribute::ReadOnly);
  EXPECT_TRUE(host.replaceable("C:\\FAX\\RO.LST").value().readOnly);
  EXPECT_FALSE(host.replaceable(List).value().readOnly);
  EXPECT_FALSE(host.replaceable("C:\\FAX\\NONE.LST").value().exists);
  EXPECT_EQ(host.replaceable("C:\\NODIR\\NONE.LST").error().code, code::PathNotFound);
}

}  // namespace
}  // namespace tolvarn::dos::msdos

// A close puts what was written through the handle on the disk. The syncs go
// through the layer's sync hook, which here records what it is asked to sync
// and can fail as a disk would.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dos/posix/FileSystem.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"

namespace tolvarn::dos {
namespace {

// Checks, on a real scratch directory standing in as drive C, when the POSIX file layer flushes to
// the disk and how a failed flush reaches the caller. Tests act through DOS names, then compare
// the inodes gathered in the shared record with those of the host files, so both the set and the
// order of syncs are pinned. The errno to fail with is looked up at each sync, so a test can open
// and write normally and set it just before the close. Two tests replace the fixture's file
// system, one with another hook and one with none, and leave the record unused.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The hook sees only a descriptor, so inodes are what a path and a sync can be matched by. A
// failed stat fails the test but still returns, with the zeroed inode.
ino_t inodeOf(const std::string& hostPath) {
  struct stat status {};
  EXPECT_EQ(::stat(hostPath.c_str(), &status), 0) << hostPath;
  return status.st_ino;
}

// The inode of every descriptor synced, in order.
struct SyncRecord {
  std::vector<ino_t> synced;
  int failWith = 0;  // errno of every sync from now on; 0 syncs for real
};

class DurableCloseTest : public testing::Test {
 protected:
  DurableCloseTest() {
    drives.setDrive('C', scratch.path());
    scratch.makeDirectory("FAX");
    scratch.write("FAX/OLD.LOG", "OLD");
    posix::PosixFileSystemOptions options;
    // Keeps the contract of fsync: 0, or -1 with errno set. The inode is recorded before the
    // outcome is chosen, so a sync that fails is counted too.
    options.sync = [this](int fd) {
      struct stat status {};
      if (::fstat(fd, &status) == 0) record.synced.push_back(status.st_ino);
      if (record.failWith == 0) return ::fsync(fd);
      // Set last, because fstat and push_back above may change errno themselves.
      errno = record.failWith;
      return -1;
    };
    files = std::make_unique<posix::PosixFileSystem>(options);
  }

  // A failed open is reported without ending the test, since ASSERT cannot be used in a function
  // that returns a value; the caller goes on with a default Handle.
  Handle opened(const std::string& name, Access access, Sharing sharing) {
    const Result<Handle> handle = files->open(name, access, sharing);
    EXPECT_TRUE(handle.ok()) << name;
    return handle.ok() ? handle.value() : Handle{};
  }

  Handle created(const std::string& name) {
    const Result<Handle> handle = files->create(name, attribute::Normal);
    EXPECT_TRUE(handle.ok()) << name;
    return handle.ok() ? handle.value() : Handle{};
  }

  // The ASSERTs leave only this helper, so a test carries on after a failed or short write,
  // already marked as failed.
  void write(Handle handle, std::string_view text) {
    const Result<std::size_t> stored = files->write(handle, bytesOf(text));
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored.value(), text.size());
  }

  test::ScratchDir scratch;
  test::DriveEnvironment drives;
  SyncRecord record;
  // Declared last and so destroyed first, while the record its hook writes to and the scratch
  // directory still exist.
  std::unique_ptr<posix::PosixFileSystem> files;
};

TEST_F(DurableCloseTest, WrittenFileIsSyncedAtItsClose) {
  const Handle handle = opened("C:\\FAX\\OLD.LOG", Access::ReadWrite, Sharing::Compatibility);
  // Moves past the three bytes of "OLD"; without it the write would start at offset 0 and replace
  // them.
  ASSERT_TRUE(files->seek(handle, SeekFrom::End, 0).ok());
  write(handle, "+NEW");
  EXPECT_TRUE(record.synced.empty()) << "nothing is synced before the close";

  ASSERT_TRUE(files->close(handle).ok());
  // Exactly one sync: the name existed already, so its directory is not synced.
  EXPECT_EQ(record.synced, std::vector<ino_t>{inodeOf(scratch / "FAX/OLD.LOG")});
  EXPECT_EQ(scratch.read("FAX/OLD.LOG"), "OLD+NEW");
}

TEST_F(DurableCloseTest, ACutCountsAsAWrite) {
  const Handle handle = opened("C:\\FAX\\OLD.LOG", Access::Write, Sharing::Compatibility);
  // The position is still 0 after the open, so the cut empties the file without any write call.
  ASSERT_TRUE(files->truncate(handle).ok());
  ASSERT_TRUE(files->close(handle).ok());
  EXPECT_EQ(record.synced, std::vector<ino_t>{inodeOf(scratch / "FAX/OLD.LOG")});
  EXPECT_EQ(scratch.read("FAX/OLD.LOG"), "");
}

TEST_F(DurableCloseTest, NothingIsSyncedForAHandleThatChangedNothing) {
  struct Case {
    const char* name;
    Access access;
    Sharing sharing;
  };
  for (const Case& row : {Case{"C:\\FAX\\OLD.LOG", Access::Read, Sharing::Compatibility},
                          Case{"C:\\FAX\\OLD.LOG", Access::Read, Sharing::DenyNone},
                          Case{"C:\\FAX\\OLD.LOG", Access::Write, Sharing::Compatibility}}) {
    const Handle handle = opened(row.name, row.access, row.sharing);
    if (row.access == Access::Read) {
      std::array<std::uint8_t, 8> buffer{};
      ASSERT_TRUE(files->read(handle, buffer).ok());
    }
    ASSERT_TRUE(files->close(handle).ok()) << row.name;
  }
  // A device takes the bytes, and write checks that all four were accepted, yet its close owes the
  // disk nothing.
  const Handle device = opened("NUL", Access::Write, Sharing::Compatibility);
  write(device, "GONE");
  ASSERT_TRUE(files->close(device).ok());
  EXPECT_TRUE(record.synced.empty());
}

TEST_F(DurableCloseTest, ACreatedFileAndItsDirectoryEntryAreSynced) {
  const Handle handle = created("C:\\FAX\\NEW.LOG");
  ASSERT_TRUE(files->close(handle).ok());
  // The order matters to the comparison: the file first, then the directory holding its new entry.
  // Creation alone is enough, as nothing was written.
  EXPECT_EQ(record.synced,
            (std::vector<ino_t>{inodeOf(scratch / "FAX/NEW.LOG"), inodeOf(scratch / "FAX")}));
  EXPECT_EQ(scratch.read("FAX/NEW.LOG"), "");
}

// Creating over "OLD" empties the file, which counts as a change, but the entry was there before,
// so the directory stays out of the record.
TEST_F(DurableCloseTest, CreatingAnExistingFileSyncsOnlyTheFile) {
  const Handle handle = created("C:\\FAX\\OLD.LOG");
  ASSERT_TRUE(files->close(handle).ok());
  EXPECT_EQ(record.synced, std::vector<ino_t>{inodeOf(scratch / "FAX/OLD.LOG")});
  EXPECT_EQ(scratch.read("FAX/OLD.LOG"), "");
}

struct FailureCase {
  const char* name;
  int hostErrno;
  std::uint16_t code;
  Critical critical;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class DurableCloseFailure : public DurableCloseTest,
                            public testing::WithParamInterface<FailureCase> {};

// A sync that fails is the close's failure; the handle and its lock go all
// the same, so the program can free the channel and others can open the file.
TEST_P(DurableCloseFailure, IsReportedAndTheHandleIsGone) {
  const FailureCase& row = GetParam();
  const Handle handle = opened("C:\\FAX\\OLD.LOG", Access::Write, Sharing::Compatibility);
  write(handle, "NEW");
  record.failWith = row.hostErrno;

  const Result<void> closed = files->close(handle);
  ASSERT_FALSE(closed.ok());
  EXPECT_EQ(closed.error().code, row.code);
  EXPECT_EQ(closed.error().critical, row.critical);
  // A second close must find the handle unknown, which shows that the failed one released it.
  EXPECT_EQ(files->close(handle).error().code, code::InvalidHandle);

  record.failWith = 0;
  const Handle again = opened("C:\\FAX\\OLD.LOG", Access::Write, Sharing::Compatibility);
  EXPECT_TRUE(files->close(again).ok());
}

// Both ways of running out of space give 39 with no critical error, while EIO becomes a critical
// failure. The row names end up in the test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(Errors, DurableCloseFailure,
                         testing::Values(FailureCase{"DiskFull", ENOSPC, 39, Critical::None},
                                         FailureCase{"QuotaFull", EDQUOT, 39, Critical::None},
                                         FailureCase{"InputOutputError", EIO, code::CriticalFailure,
                                                     Critical::GeneralFailure}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DurableCloseTest, AFailingSyncOfTheNewEntryIsReported) {
  const Handle handle = created("C:\\FAX\\NEW.LOG");
  record.failWith = ENOSPC;
  EXPECT_EQ(files->close(handle).error().code, 39);
}

TEST_F(DurableCloseTest, AnInterruptedSyncIsTriedAgain) {
  posix::PosixFileSystemOptions options;
  int calls = 0;
  options.sync = [&calls](int fd) {
    if (++calls == 1) {
      errno = EINTR;
      return -1;
    }
    return ::fsync(fd);
  };
  // Replaced before anything is opened, since the handle must come from the file system that
  // carries this hook.
  files = std::make_unique<posix::PosixFileSystem>(options);
  const Handle handle = opened("C:\\FAX\\OLD.LOG", Access::Write, Sharing::Compatibility);
  write(handle, "NEW");
  EXPECT_TRUE(files->close(handle).ok());
  // One interrupted call and one real one: the retry stops at the first success.
  EXPECT_EQ(calls, 2);
}

// A file whose host file system keeps nothing to flush has nothing to lose.
TEST_F(DurableCloseTest, ASyncTheHostDoesNotOfferIsNoFailure) {
  const Handle handle = opened("C:\\FAX\\OLD.LOG", Access::Write, Sharing::Compatibility);
  write(handle, "NEW");
  record.failWith = EINVAL;
  EXPECT_TRUE(files->close(handle).ok());
  // A single entry shows that EINVAL is accepted at once, not retried as EINTR is.
  EXPECT_EQ(record.synced.size(), 1u);
}

// A deletion undone by a power cut would bring back a fax log already
// logged: the directory that held the entry is synced before the call ends.
TEST_F(DurableCloseTest, ADeletionSyncsTheDirectoryThatHeldTheEntry) {
  const ino_t directory = inodeOf(scratch / "FAX");
  ASSERT_TRUE(files->remove("C:\\FAX\\OLD.LOG").ok());
  EXPECT_FALSE(scratch.exists("FAX/OLD.LOG"));
  EXPECT_EQ(record.synced, std::vector<ino_t>{directory});
}

TEST_F(DurableCloseTest, AFailingSyncOfADeletionIsReported) {
  record.failWith = EIO;
  const Result<void> removed = files->remove("C:\\FAX\\OLD.LOG");
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error().critical, Critical::GeneralFailure);
}

// With default options no hook is supplied, so this covers the layer's own sync. It can show only
// that the close succeeds and the bytes are readable afterwards.
TEST_F(DurableCloseTest, TheRealSyncCloses) {
  files = std::make_unique<posix::PosixFileSystem>();
  const Handle handle = created("C:\\FAX\\REAL.LOG");
  write(handle, "DATA\r\n");
  ASSERT_TRUE(files->close(handle).ok());
  EXPECT_EQ(scratch.read("FAX/REAL.LOG"), "DATA\r\n");
}

}  // namespace
}  // namespace tolvarn::dos

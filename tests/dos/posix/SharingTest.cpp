// Sharing modes through the real layer: two opens of one scratch file, each
// through a file system of its own as two programs would open it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "dos/posix/FileSystem.h"
#include "dos/posix/Sharing.h"
#include "errors/SystemFailure.h"
#include "support/ScratchDir.h"
#include "support/ScratchDrive.h"
#include "support/SharingCases.h"

namespace tolvarn::dos {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The retry bound of the fixture's own layers. A refused open uses up its whole bound before it
// reports, so a short one keeps the many conflict cases quick.
constexpr milliseconds ShortRetry{30};

// The cast drops fractions: 199.9 ms becomes 199, so a lower bound of 200 passes only when the
// full time has gone by.
milliseconds since(steady_clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
}

// The code alone is not enough, since opening a directory also gives AccessDenied. The extended
// code tells a sharing conflict apart, and Critical::None requires that it was not raised as a
// critical error.
bool isSharingViolation(const Error& error) {
  return error.code == code::AccessDenied && error.extended == code::SharingViolation &&
         error.critical == Critical::None;
}

class SharingTest : public testing::Test {
 protected:
  // The file starts as "KEEP", so that an open or a refused create that emptied it would show.
  SharingTest() {
    drives.setDrive('C', scratch.path());
    scratch.write("DATA.TXT", "KEEP");
    first = layer();
    second = layer();
  }

  // Each call builds a separate file system with its own handles, which lets one test process play
  // two programs. A test that needs another bound replaces second with a new layer.
  std::unique_ptr<posix::PosixFileSystem> layer(milliseconds retry = ShortRetry) {
    posix::PosixFileSystemOptions options;
    options.sharingRetry = retry;
    return std::make_unique<posix::PosixFileSystem>(options);
  }

  // Members are destroyed in reverse order: both layers go before the drive setting and the
  // scratch directory, even when a failed ASSERT leaves a handle open.
  test::ScratchDir scratch;
  test::DriveEnvironment drives;
  std::unique_ptr<posix::PosixFileSystem> first;
  std::unique_ptr<posix::PosixFileSystem> second;
};

using test::Append;
using test::OpenMode;
using test::Output;
using test::PlainRead;
using test::SharedRead;
using test::SharingCase;

// SharingTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SharingPairs : public SharingTest, public testing::WithParamInterface<SharingCase> {};

TEST_P(SharingPairs, SecondOpenConflictsOnlyWhereTheModesExcludeEachOther) {
  const SharingCase& row = GetParam();
  const Result<Handle> held = first->open("C:\\DATA.TXT", row.held.access, row.held.sharing);
  ASSERT_TRUE(held.ok());

  const Result<Handle> wanted = second->open("C:\\DATA.TXT", row.wanted.access, row.wanted.sharing);
  if (!row.conflict) {
    ASSERT_TRUE(wanted.ok()) << wanted.error().code << "/" << wanted.error().extended;
    EXPECT_TRUE(second->close(wanted.value()).ok());
  } else {
    ASSERT_FALSE(wanted.ok());
    EXPECT_TRUE(isSharingViolation(wanted.error()))
        << wanted.error().code << "/" << wanted.error().extended;
    // Only a pure read counts as opening for reading; Write and ReadWrite both count as opening
    // for writing. The sharing violation must come out as PermissionDenied either way.
    const SystemCall call =
        row.wanted.access == Access::Read ? SystemCall::OpenForReading : SystemCall::OpenForWriting;
    EXPECT_EQ(systemFailureNumber(call, wanted.error(), true), error::PermissionDenied);
  }
  EXPECT_TRUE(first->close(held.value()).ok());
  // This holds for granted writers too: an open for output does not empty the file by itself, only
  // a create does.
  EXPECT_EQ(scratch.read("DATA.TXT"), "KEEP");
}

// Each row gives the mode held first, the mode wanted second, and whether the second open is
// refused. Access matters as well as sharing: DenyAll held with Read lets a plain reader in but
// bars Output, while DenyAll held with ReadWrite bars the plain reader too. The last argument
// names each case after its row, so the names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, SharingPairs,
    testing::ValuesIn(test::withRunModeCases({
        SharingCase{"PlainReaderBarsAppend", PlainRead, Append, true},
        SharingCase{"OutputBarsPlainReader", Output, PlainRead, true},
        SharingCase{"OutputBarsOutput", Output, Output, true},
        SharingCase{"OutputLetsSharedReaderIn", Output, SharedRead, false},
        SharingCase{"AppendLetsSharedReaderIn", Append, SharedRead, false},
        SharingCase{"SharedReaderBarsNoOutput", SharedRead, Output, false},
        SharingCase{
            "DenyNoneWriterBarsNoWriter", {Access::Write, Sharing::DenyNone}, Output, false},
        SharingCase{
            "DenyAllBarsPlainReader", {Access::ReadWrite, Sharing::DenyAll}, PlainRead, true},
        SharingCase{
            "DenyAllReaderHoldsOnlyAReadLock", {Access::Read, Sharing::DenyAll}, PlainRead, false},
        SharingCase{"DenyAllReaderBarsOutput", {Access::Read, Sharing::DenyAll}, Output, true},
        SharingCase{
            "DenyWriteReaderLetsReadersIn", {Access::Read, Sharing::DenyWrite}, PlainRead, false},
        SharingCase{"DenyWriteReaderBarsAppend", {Access::Read, Sharing::DenyWrite}, Append, true},
        SharingCase{
            "DenyWriteWriterBarsReaders", {Access::Write, Sharing::DenyWrite}, PlainRead, true},
        SharingCase{
            "DenyReadBarsPlainReader", {Access::ReadWrite, Sharing::DenyRead}, PlainRead, true},
        SharingCase{
            "PlainReaderBarsDenyAllOpen", PlainRead, {Access::ReadWrite, Sharing::DenyAll}, true}})),
    [](const auto& info) { return std::string(info.param.name); });

// The lock has to belong to the open and not to the process. Classic fcntl record locks never
// conflict within one process, so with them this second open would succeed.
TEST_F(SharingTest, TwoOpensThroughOneLayerConflictToo) {
  const Result<Handle> output = first->open("C:\\DATA.TXT", Access::Write, Sharing::Compatibility);
  ASSERT_TRUE(output.ok());
  const Result<Handle> reader = first->open("C:\\DATA.TXT", Access::Read, Sharing::Compatibility);
  ASSERT_FALSE(reader.ok());
  EXPECT_TRUE(isSharingViolation(reader.error()));
  EXPECT_TRUE(first->close(output.value()).ok());
}

// The first layer is still alive at the second open, so it is the close that frees the file and
// not the layer's destruction.
TEST_F(SharingTest, CloseReleasesTheLock) {
  const Result<Handle> output = first->open("C:\\DATA.TXT", Access::Write, Sharing::Compatibility);
  ASSERT_TRUE(output.ok());
  ASSERT_TRUE(first->close(output.value()).ok());

  const Result<Handle> again = second->open("C:\\DATA.TXT", Access::Write, Sharing::Compatibility);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(second->close(again.value()).ok());
}

TEST_F(SharingTest, AConflictIsRetriedForTheWholeBoundThenReported) {
  second = layer(milliseconds(200));
  const Result<Handle> held = first->open("C:\\DATA.TXT", Access::Write, Sharing::Compatibility);
  ASSERT_TRUE(held.ok());

  const auto start = steady_clock::now();
  const Result<Handle> wanted = second->open("C:\\DATA.TXT", Access::Read, Sharing::Compatibility);
  const milliseconds waited = since(start);
  ASSERT_FALSE(wanted.ok());
  EXPECT_GE(waited, milliseconds(200));
  EXPECT_LT(waited, milliseconds(1000));
  EXPECT_TRUE(first->close(held.value()).ok());
}

TEST_F(SharingTest, TheProgramsRetryLastsAboutTwoSeconds) {
  // Built without options, so the default bound is measured and not the fixture's 30 ms.
  second = std::make_unique<posix::PosixFileSystem>();
  const Result<Handle> held = first->open("C:\\DATA.TXT", Access::Write, Sharing::Compatibility);
  ASSERT_TRUE(held.ok());

  const auto start = steady_clock::now();
  const Result<Handle> wanted = second->open("C:\\DATA.TXT", Access::Write, Sharing::Compatibility);
  const milliseconds waited = since(start);
  ASSERT_FALSE(wanted.ok());
  EXPECT_TRUE(isSharingViolation(wanted.error()));
  EXPECT_GE(waited, milliseconds(2000));
  EXPECT_LT(waited, milliseconds(3000));
  EXPECT_TRUE(first->close(held.value()).ok());
}

TEST_F(SharingTest, AConflictThatClearsDuringTheRetryIsWaitedFor) {
  second = layer(milliseconds(2000));
  const Result<Handle> held = first->open("C:\\DATA.TXT", Access::Write, Sharing::Compatibility);
  ASSERT_TRUE(held.ok());
  // Timed from before the holder starts its 50 ms, which it may begin at once.
  const auto start = steady_clock::now();
  // Until the join the thread uses only first and the test only second, so neither layer is shared
  // between threads.
  std::thread holder([&] {
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_TRUE(first->close(held.value()).ok());
  });

  const Result<Handle> wanted =
      second->open("C:\\DATA.TXT", Access::ReadWrite, Sharing::Compatibility);
  const milliseconds waited = since(start);
  // The join comes before any ASSERT: one that returned early would destroy a joinable thread,
  // which ends the whole process.
  holder.join();
  ASSERT_TRUE(wanted.ok());
  EXPECT_GE(waited, milliseconds(50));
  // Well below the 2000 ms bound, so the open must notice the close while retrying and not just at
  // the end.
  EXPECT_LT(waited, milliseconds(1000));
  EXPECT_TRUE(second->close(wanted.value()).ok());
}

struct CreateCase {
  const char* name;
  OpenMode held;
  bool conflict;
};
// GoogleTest finds this through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const CreateCase& row, std::ostream* out) { *out << row.name; }

class CreateOverAnOpenFile : public SharingTest, public testing::WithParamInterface<CreateCase> {};

// Creating an existing file empties it; never while another open bars it.
TEST_P(CreateOverAnOpenFile, EmptiesTheFileOnlyWhenNoOtherOpenBarsIt) {
  const CreateCase& row = GetParam();
  const Result<Handle> held = first->open("C:\\DATA.TXT", row.held.access, row.held.sharing);
  ASSERT_TRUE(held.ok());

  const Result<Handle> created = second->create("C:\\DATA.TXT", attribute::Normal);
  if (row.conflict) {
    ASSERT_FALSE(created.ok());
    EXPECT_TRUE(isSharingViolation(created.error()));
    // A refused create must leave the content alone, so the file may be emptied only once the lock
    // is won.
    EXPECT_EQ(scratch.read("DATA.TXT"), "KEEP");
  } else {
    ASSERT_TRUE(created.ok());
    // Read while the created handle is still open: the emptying happens at the create, not at the
    // close.
    EXPECT_EQ(scratch.read("DATA.TXT"), "");
    EXPECT_TRUE(second->close(created.value()).ok());
  }
  EXPECT_TRUE(first->close(held.value()).ok());
}

INSTANTIATE_TEST_SUITE_P(Modes, CreateOverAnOpenFile,
                         testing::Values(CreateCase{"PlainReader", PlainRead, true},
                                         CreateCase{"Output", Output, true},
                                         CreateCase{"Append", Append, true},
                                         CreateCase{"SharedReader", SharedRead, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// create takes no sharing mode, yet the new file bars a compatibility reader in the other layer
// until it is closed.
TEST_F(SharingTest, ACreatedFileIsHeldUntilItsClose) {
  const Result<Handle> created = first->create("C:\\NEW.TXT", attribute::Normal);
  ASSERT_TRUE(created.ok());
  const Result<Handle> reader = second->open("C:\\NEW.TXT", Access::Read, Sharing::Compatibility);
  ASSERT_FALSE(reader.ok());
  EXPECT_TRUE(isSharingViolation(reader.error()));

  ASSERT_TRUE(first->close(created.value()).ok());
  const Result<Handle> later = second->open("C:\\NEW.TXT", Access::Read, Sharing::Compatibility);
  ASSERT_TRUE(later.ok());
  EXPECT_TRUE(second->close(later.value()).ok());
}

// On a file, the first open would already bar a second writer. Both handles are held at once here,
// and the second name shows that neither a directory the fixture never made nor an extension stops
// NUL from being the device.
TEST_F(SharingTest, DevicesAreNeverLocked) {
  for (const char* device : {"NUL", "C:\\FAX\\NUL.TXT"}) {
    const Result<Handle> one = first->open(device, Access::Write, Sharing::Compatibility);
    const Result<Handle> two = second->open(device, Access::Write, Sharing::DenyAll);
    ASSERT_TRUE(one.ok()) << device;
    ASSERT_TRUE(two.ok()) << device;
    EXPECT_TRUE(first->close(one.value()).ok());
    EXPECT_TRUE(second->close(two.value()).ok());
  }
}

}  // namespace
}  // namespace tolvarn::dos

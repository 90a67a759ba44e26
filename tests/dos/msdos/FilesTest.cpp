// The file functions over the fake DOS: the calls the host makes, and what
// it reads of DOS's answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeDos.h"
#include "dos/DosText.h"
#include "dos/msdos/FileSystem.h"
#include "errors/ErrorNumber.h"
#include "errors/SystemFailure.h"
#include "support/SharingCases.h"

namespace tolvarn::dos::msdos {
namespace {

using fake::Dialect;
using fake::FakeDos;

// Collects what is left of the file from the handle's current position. A failed read ends the
// loop just as the end of the file does, so the caller gets the text read so far and learns of an
// error only by comparing it with the text it expects. One read may return fewer bytes than the
// buffer holds, hence the loop until 0.
std::string readAll(MsdosFileSystem& files, Handle handle) {
  std::string text;
  std::vector<std::uint8_t> buffer(50000);
  for (;;) {
    const Result<std::size_t> got = files.read(handle, buffer);
    if (!got.ok() || got.value() == 0) return text;
    text.append(reinterpret_cast<const char*>(buffer.data()), got.value());
  }
}

// Each test gets a fresh fake with one log of ten bytes, "one\r\n" and "two\r\n" at five each.
// Tests below rely on that length and on FAXIN.LOG being the sole file in C:\FAX.
class Files : public testing::Test {
 protected:
  Files() {
    dos.addDirectory("C:\\FAX");
    dos.addFile("C:\\FAX\\FAXIN.LOG", "one\r\ntwo\r\n");
  }
  // Members are built in this order and destroyed in reverse. The fake therefore stands before the
  // file system that calls it, and breaks exists before it is handed to files.
  FakeDos dos;
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
};

struct ModeCase {
  Access access;
  Sharing sharing;
  // The byte expected in AL for function 3Dh: access in the low bits, sharing from bit 4 up.
  // ReadWrite with DenyAll is 0x02 | 0x10 = 0x12, and Write with DenyRead is 0x01 | 0x30 = 0x31.
  std::uint8_t mode;
};

TEST_F(Files, OpensWithExactlyTheModeByteAsked) {
  const ModeCase cases[] = {
      {Access::Read, Sharing::Compatibility, 0x00}, {Access::Read, Sharing::DenyNone, 0x40},
      {Access::Write, Sharing::Compatibility, 0x01}, {Access::ReadWrite, Sharing::Compatibility, 0x02},
      {Access::ReadWrite, Sharing::DenyAll, 0x12},   {Access::Read, Sharing::DenyWrite, 0x20},
      {Access::Write, Sharing::DenyRead, 0x31},
  };
  for (const ModeCase& row : cases) {
    const Result<Handle> opened = files.open("C:\\FAX\\FAXIN.LOG", row.access, row.sharing);
    ASSERT_TRUE(opened.ok());
    // The open has to be the last call made, so a successful open may not be followed by any
    // further question to DOS. For the DenyAll row AX must be 0x3D12.
    EXPECT_EQ(dos.calls().back().ax, 0x3D00 | row.mode);
    EXPECT_EQ(dos.calls().back().name, "C:\\FAX\\FAXIN.LOG");
    // Closed within the loop, because a handle still held with DenyAll could refuse the next row's
    // open.
    ASSERT_TRUE(files.close(opened.value()).ok());
  }
}

TEST_F(Files, TakesNoRecordLockOnAnyFileARunOpens) {
  const Result<Handle> log = files.open("C:\\FAX\\FAXIN.LOG", Access::Read, Sharing::DenyNone);
  ASSERT_TRUE(log.ok());
  ASSERT_TRUE(files.close(log.value()).ok());
  const Result<Handle> activity = files.create("C:\\FAX\\ACTIVITY.LOG", attribute::Normal);
  ASSERT_TRUE(activity.ok());
  ASSERT_TRUE(files.write(activity.value(), bytesOf("x\r\n")).ok());
  ASSERT_TRUE(files.close(activity.value()).ok());
  // Function 5Ch is DOS's record lock and unlock. Only AH is compared, since AL tells locking from
  // unlocking and neither is wanted.
  for (std::uint16_t ax : dos.functionsCalled()) EXPECT_NE(ax >> 8, 0x5C) << std::hex << ax;
}

// From here on this class hides the enum of the same name in the enclosing namespace, which is why
// the tests below write dos::Sharing. The fakes called dos do not get in the way: a name before
// "::" is looked up among namespaces and types, not variables.
class Sharing : public testing::TestWithParam<test::SharingCase> {};

// Opens one file twice, the first handle still held, and expects the second open to fail exactly
// where the row says conflict. The first open must succeed in every row, or the row proves nothing
// about sharing.
TEST_P(Sharing, AConflictIsWhatShareReturns) {
  const test::SharingCase& row = GetParam();
  FakeDos dos;
  dos.addFile("C:\\FAXIN.LOG", "data");
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  const Result<Handle> held = files.open("C:\\FAXIN.LOG", row.held.access, row.held.sharing);
  ASSERT_TRUE(held.ok());
  const Result<Handle> second = files.open("C:\\FAXIN.LOG", row.wanted.access, row.wanted.sharing);
  EXPECT_EQ(!second.ok(), row.conflict);
  if (!second.ok()) {
    EXPECT_EQ(second.error().code, code::AccessDenied);
    // The plain code is just "access denied", which a read-only file could give too. The extended
    // error is what tells a sharing conflict apart, so both are checked.
    EXPECT_EQ(second.error().extended, code::SharingViolation);
    EXPECT_EQ(systemFailureNumber(SystemCall::OpenForReading, second.error(), true),
              error::PermissionDenied);
    // The extended error was asked for right after the failed open.
    const std::vector<std::uint16_t> calls = dos.functionsCalled();
    // Keeps the index size() - 2 below from wrapping round when fewer than two calls were made.
    ASSERT_GE(calls.size(), 2u);
    // AH alone is compared here because AL carries the row's mode byte. The 5900h after it has to
    // match whole.
    EXPECT_EQ(calls[calls.size() - 2] >> 8, 0x3D);
    EXPECT_EQ(calls.back(), 0x5900);
  }
}

// Joins the cases shared with other tests, as withRunModeCases extends them, and those that hold
// for DOS's SHARE alone. A new row in either table is picked up here without a change.
std::vector<test::SharingCase> shareCases() {
  std::vector<test::SharingCase> all = test::withRunModeCases(test::ShareSharingCases);
  all.insert(all.end(), test::DosShareOnlySharingCases.begin(),
             test::DosShareOnlySharingCases.end());
  return all;
}

// The row's name becomes part of the test's name, so it must be unique among the joined rows and
// made of letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(UnderShare, Sharing, testing::ValuesIn(shareCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DosBox, LetsEverySecondOpenIn) {
  FakeDos dos(Dialect::DosBox);
  dos.addFile("C:\\FAXIN.LOG", "data");
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  // This handle is not closed, so the second open meets a file held with DenyAll for reading and
  // writing. In the DOSBox dialect even that strictest pair of opens succeeds.
  ASSERT_TRUE(files.open("C:\\FAXIN.LOG", Access::ReadWrite, dos::Sharing::DenyAll).ok());
  EXPECT_TRUE(files.open("C:\\FAXIN.LOG", Access::ReadWrite, dos::Sharing::DenyAll).ok());
}

// Covers the MS-DOS half, where an absent drive has a code of its own. The DOSBox half is the next
// test, which needs a fake of the other dialect and so cannot use this fixture.
TEST_F(Files, AnAbsentDriveIsCode15OnMsDosAnd3OnDosBox) {
  const Result<Handle> opened = files.open("E:\\FAXIN.LOG", Access::Read, dos::Sharing::Compatibility);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().code, code::InvalidDrive);
  EXPECT_FALSE(files.driveExists('E'));
  // A lower-case letter has to be accepted as well.
  EXPECT_TRUE(files.driveExists('a'));
}

TEST(DosBoxDrives, AnAbsentDriveIsPathNotFound) {
  FakeDos dos(Dialect::DosBox);
  BreakWatch breaks;
  MsdosFileSystem files{breaks};
  const Result<Handle> opened = files.open("E:\\FAXIN.LOG", Access::Read, dos::Sharing::Compatibility);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().code, code::PathNotFound);
}

// The fault is set to strike function 3Dh on drive A:. The error must carry both the general code
// for a failed critical error and the particular cause, because systemFailureNumber needs the
// cause to answer "disk not ready".
TEST_F(Files, ACriticalErrorTheHandlerFailedIsTheCallsFailure) {
  dos.inject({0x3D, "A:", 0, 0x02, 0x00});  // drive A: not ready
  const Result<Handle> opened = files.open("A:\\FAXIN.LOG", Access::Read, dos::Sharing::Compatibility);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().code, code::CriticalFailure);
  EXPECT_EQ(opened.error().critical, Critical::NotReady);
  EXPECT_FALSE(opened.error().onCharacterDevice);
  EXPECT_EQ(systemFailureNumber(SystemCall::OpenForReading, opened.error(), true),
            error::DiskNotReady);
}

TEST_F(Files, ACriticalErrorOfACallThatWentOnIsNoLaterCallsFailure) {
  // Leaves a critical error noted as if some earlier call had met it and gone on. The fileId call
  // succeeds in spite of it, and the failing open after that must report plain "file not found"
  // with no critical cause attached.
  dos.criticalNoted = std::make_pair(std::uint8_t{0x02}, std::uint8_t{0x00});
  ASSERT_TRUE(files.fileId("C:\\FAX\\FAXIN.LOG").ok());
  const Result<Handle> opened = files.open("C:\\FAX\\NONE.LOG", Access::Read, dos::Sharing::Compatibility);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().code, code::FileNotFound);
  EXPECT_EQ(opened.error().critical, Critical::None);
}

// Open, create and createNew must all refuse a name ending in a separator, be it a backslash, a
// slash or the root's own.
TEST_F(Files, ANameThatEndsInASeparatorOpensAndMakesNoFile) {
  for (const std::string name : {"C:\\FAX\\", "C:\\FAX/", "C:\\"}) {
    EXPECT_EQ(files.open(name, Access::Read, dos::Sharing::DenyNone).error().code, code::AccessDenied)
        << name;
    EXPECT_EQ(files.create(name, attribute::Normal).error().code, code::AccessDenied) << name;
    EXPECT_EQ(files.createNew(name, attribute::Normal).error().code, code::AccessDenied) << name;
  }
  // The refusal must come without DOS's open being tried. The listing after it shows that the
  // creating calls left nothing behind in the directory either.
  for (std::uint16_t ax : dos.functionsCalled()) EXPECT_NE(ax >> 8, 0x3D);
  EXPECT_EQ(dos.filesIn("C:\\FAX"), (std::vector<std::string>{"FAXIN.LOG"}));
}

// A successful remove is two calls in a fixed order: 4100h deletes the entry, then 0D00h resets
// the disk so that buffered changes are written. In the other order the deletion itself could
// still be waiting in a buffer when remove returns.
TEST_F(Files, ADeletedEntryIsWrittenToTheDiskBeforeTheDeleteReturns) {
  ASSERT_TRUE(files.remove("C:\\FAX\\FAXIN.LOG").ok());
  EXPECT_FALSE(dos.exists("C:\\FAX\\FAXIN.LOG"));
  const std::vector<std::uint16_t> called = dos.functionsCalled();
  ASSERT_GE(called.size(), 2u);
  EXPECT_EQ(called[called.size() - 2], 0x4100);
  EXPECT_EQ(called.back(), 0x0D00);
  EXPECT_EQ(dos.diskResets(), 1);
  // A delete that failed has nothing to write.
  EXPECT_EQ(files.remove("C:\\FAX\\NONE.LOG").error().code, code::FileNotFound);
  // Still 1 from the first delete: the failed one must not reset the disk again.
  EXPECT_EQ(dos.diskResets(), 1);
}

TEST_F(Files, AWriteFaultWhileTheDeleteReachesTheDiskIsTheDeletesFailure) {
  // The fault is tied to function 0Dh, the reset that follows the delete, and not to the delete
  // call 41h. So remove has to check the second step too, and a caller may see a failure although
  // DOS accepted the deletion.
  dos.inject({0x0D, "", 0, 0x0A, 0x01});  // write fault, writing
  const Result<void> removed = files.remove("C:\\FAX\\FAXIN.LOG");
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error().code, code::CriticalFailure);
  EXPECT_EQ(removed.error().critical, Critical::WriteFault);
  // The next call is not failed by it.
  EXPECT_EQ(files.remove("C:\\FAX\\NONE.LOG").error().critical, Critical::None);
}

TEST_F(Files, APrinterOutOfPaperFailsTheWriteOnADevice) {
  const Result<Handle> printer = files.open("PRN", Access::Write, dos::Sharing::Compatibility);
  ASSERT_TRUE(printer.ok());
  // The last byte is 0x81 where the disk cases above have 0x00 and 0x01. Its bit 7 is how DOS's
  // critical error handler is told that the fault is not a disk's, and onCharacterDevice must
  // follow from it.
  dos.inject({0x40, "", 0, 0x09, 0x81});
  const Result<std::size_t> wrote = files.write(printer.value(), bytesOf("page"));
  ASSERT_FALSE(wrote.ok());
  EXPECT_EQ(wrote.error().critical, Critical::OutOfPaper);
  EXPECT_TRUE(wrote.error().onCharacterDevice);
}

TEST_F(Files, ReadsAndWritesMoreThanTheTransferBufferHolds) {
  std::string big;
  // Byte i is 'A' + i % 26, so a piece stored at the wrong offset changes the text unless it is
  // off by a multiple of 26.
  for (int i = 0; i < 40000; ++i) big += static_cast<char>('A' + i % 26);
  const Result<Handle> made = files.create("C:\\FAX\\BIG.DAT", attribute::Normal);
  ASSERT_TRUE(made.ok());
  const Result<std::size_t> wrote = files.write(made.value(), bytesOf(big));
  ASSERT_TRUE(wrote.ok());
  EXPECT_EQ(wrote.value(), big.size());
  // The write leaves the position at the end of the file. Without this seek readAll would get 0
  // bytes at once and return an empty text.
  ASSERT_TRUE(files.seek(made.value(), SeekFrom::Start, 0).ok());
  EXPECT_EQ(readAll(files, made.value()), big);
  ASSERT_TRUE(files.close(made.value()).ok());
  EXPECT_EQ(dos.contents("C:\\FAX\\BIG.DAT"), big);
}

// A full disk is no error to write, which succeeds with a short count: 20000 of the 40000 bytes
// asked. Callers of write must compare the count, while writeAll turns a short write into "disk
// full".
TEST_F(Files, AFullDiskStoresWhatFits) {
  dos.diskSpace = 20000;
  const Result<Handle> made = files.create("C:\\FAX\\BIG.DAT", attribute::Normal);
  ASSERT_TRUE(made.ok());
  const std::string big(40000, 'x');
  const Result<std::size_t> wrote = files.write(made.value(), bytesOf(big));
  ASSERT_TRUE(wrote.ok());
  EXPECT_EQ(wrote.value(), 20000u);
  EXPECT_EQ(files.writeAll(made.value(), bytesOf("more")).error().code, code::DiskFull);
}

// One commit is expected for the file that was written, none for the one opened just to be read.
TEST_F(Files, TheCloseCommitsWhatWasWrittenAndOnlyThat) {
  const Result<Handle> made = files.create("C:\\FAX\\NEW.LOG", attribute::Normal);
  ASSERT_TRUE(made.ok());
  ASSERT_TRUE(files.write(made.value(), bytesOf("x")).ok());
  ASSERT_TRUE(files.close(made.value()).ok());
  EXPECT_EQ(dos.commitsOf("C:\\FAX\\NEW.LOG"), 1);
  const Result<Handle> read = files.open("C:\\FAX\\FAXIN.LOG", Access::Read, dos::Sharing::DenyNone);
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE(files.close(read.value()).ok());
  EXPECT_EQ(dos.commitsOf("C:\\FAX\\FAXIN.LOG"), 0);
  // Both files are closed by now, so a handle leaked by either would make this four.
  EXPECT_EQ(dos.openHandles(), 3u);
}

// Closing a standard handle reports success and undoes raw mode, but must not reach DOS's close,
// function 3Eh.
TEST_F(Files, AStandardHandleStaysOpenAfterItsClose) {
  ASSERT_TRUE(files.setRawMode(StandardInput).ok());
  ASSERT_TRUE(files.close(StandardInput).ok());
  // The console's input is cooked again, as the run found it.
  EXPECT_EQ(dos.rawConsoleWord & 0x20, 0);
  ASSERT_TRUE(files.close(StandardOutput).ok());
  const std::vector<std::uint16_t> calls = dos.functionsCalled();
  EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
                           [](std::uint16_t ax) { return ax >> 8 == 0x3E; }));
  EXPECT_EQ(dos.openHandles(), 3u);
}

// Seeking to the end returns the file's length, 10. Truncating cuts at the current position, so
// after the seek to 5 the first line is what remains.
TEST_F(Files, SeeksTruncatesAndAppends) {
  const Result<Handle> log = files.open("C:\\FAX\\FAXIN.LOG", Access::ReadWrite, dos::Sharing::Compatibility);
  ASSERT_TRUE(log.ok());
  const Result<std::uint64_t> end = files.seek(log.value(), SeekFrom::End, 0);
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end.value(), 10u);
  ASSERT_TRUE(files.seek(log.value(), SeekFrom::Start, 5).ok());
  ASSERT_TRUE(files.truncate(log.value()).ok());
  ASSERT_TRUE(files.close(log.value()).ok());
  EXPECT_EQ(dos.contents("C:\\FAX\\FAXIN.LOG"), "one\r\n");
  // 0x100000000 is one more than 32 bits can hold, and DOS takes a 32-bit offset, so the seek must
  // be refused and not wrap round to 0.
  EXPECT_EQ(files.seek(log.value(), SeekFrom::Start, 0x100000000LL).error().code,
            code::InvalidFunction);
}

// An existing file makes createNew fail and keeps its bytes. A wildcard is no name to create, and
// create answers it with "access denied".
TEST_F(Files, CreateNewKeepsAFileAnotherProgramMade) {
  const Result<Handle> made = files.createNew("C:\\FAX\\FAXIN.LOG", attribute::Normal);
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().code, code::FileExists);
  EXPECT_EQ(dos.contents("C:\\FAX\\FAXIN.LOG"), "one\r\ntwo\r\n");
  EXPECT_EQ(files.create("C:\\FAX\\*.LOG", attribute::Normal).error().code, code::AccessDenied);
}

TEST_F(Files, DeviceInformationAndRawModeRestoredAtTheClose) {
  const Result<DeviceInfo> console = files.deviceInfo(StandardInput);
  ASSERT_TRUE(console.ok());
  EXPECT_TRUE(console.value().characterDevice);
  EXPECT_TRUE(console.value().consoleInput);
  const Result<Handle> log = files.open("C:\\FAX\\FAXIN.LOG", Access::Read, dos::Sharing::DenyNone);
  ASSERT_TRUE(log.ok());
  EXPECT_FALSE(files.deviceInfo(log.value()).value().characterDevice);
  // Raw mode belongs to character devices, so a disk file's handle is refused.
  EXPECT_EQ(files.setRawMode(log.value()).error().code, code::InvalidFunction);

  const Result<Handle> con = files.open("CON", Access::Read, dos::Sharing::Compatibility);
  ASSERT_TRUE(con.ok());
  ASSERT_TRUE(files.setRawMode(con.value()).ok());
  // 4401h sets the device word, and it must be the last call that setRawMode makes.
  EXPECT_EQ(dos.calls().back().ax, 0x4401);
  ASSERT_TRUE(files.close(con.value()).ok());
  const std::vector<std::uint16_t> calls = dos.functionsCalled();
  // The device word as it was, before the close.
  EXPECT_EQ(calls[calls.size() - 2], 0x4401);
}

TEST_F(Files, FileIdentityFollowsTheTrueName) {
  const Result<FileId> one = files.fileId("C:\\FAX\\FAXIN.LOG");
  // The same file spelt with slashes, lower case, ".." and "." components. Identity is taken after
  // DOS has resolved the name, so both spellings must compare equal.
  const Result<FileId> other = files.fileId("c:/fax/../FAX/./faxin.log");
  ASSERT_TRUE(one.ok());
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(one.value(), other.value());
  dos.addFile("C:\\FAX\\OTHER.LOG", "");
  EXPECT_NE(files.fileId("C:\\FAX\\OTHER.LOG").value(), one.value());
  EXPECT_TRUE(files.fileId("C:\\").ok());
  // A device has no file identity, even when named inside a directory that exists. The root above
  // does have one.
  EXPECT_EQ(files.fileId("C:\\FAX\\NUL").error().code, code::InvalidFunction);
  EXPECT_EQ(files.fileId("C:\\FAX\\MISSING.LOG").error().code, code::FileNotFound);
  EXPECT_EQ(files.fileId("C:\\NODIR\\MISSING.LOG").error().code, code::PathNotFound);
}

TEST_F(Files, CurrentDriveAndDirectory) {
  EXPECT_EQ(files.currentDrive(), 'C');
  // DOS gives the directory without drive or leading backslash, and it is passed on in that form.
  EXPECT_EQ(files.currentDirectory('C').value(), "FAX\\IN");
  EXPECT_EQ(files.currentDirectory('Q').error().code, code::InvalidDrive);
}

TEST_F(Files, ABreakEndsADeviceReadBeforeItWaitsButNoFileRead) {
  dos.breakNoted = true;
  // The span is empty, yet the call must fail: a noted break is reported before the device is
  // asked for anything.
  const Result<std::size_t> typed = files.read(StandardInput, std::span<std::uint8_t>());
  ASSERT_FALSE(typed.ok());
  EXPECT_TRUE(typed.error().onCharacterDevice);
  const Result<Handle> log = files.open("C:\\FAX\\FAXIN.LOG", Access::Read, dos::Sharing::DenyNone);
  ASSERT_TRUE(log.ok());
  EXPECT_EQ(readAll(files, log.value()), "one\r\ntwo\r\n");
  // Still the run's to act on.
  EXPECT_TRUE(breaks.take());
}

TEST_F(Files, ATooLongNameNeverReachesDos) {
  // The name is 3 + 130 = 133 characters. It must be refused before any call, since a shortened
  // name could lead to a different file.
  const std::string longName = "C:\\" + std::string(130, 'A');
  const std::size_t before = dos.calls().size();
  EXPECT_EQ(files.open(longName, Access::Read, dos::Sharing::Compatibility).error().code,
            code::PathNotFound);
  EXPECT_EQ(dos.calls().size(), before);
}

}  // namespace
}  // namespace tolvarn::dos::msdos

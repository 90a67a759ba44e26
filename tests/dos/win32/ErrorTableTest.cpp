// The translation of Win32 failures, and what the run makes of them: where
// Wine cannot make the failure (a drive not ready, a write-protected disk, a
// range locked by another program), this is where it is shown.

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>

#include "dos/win32/ErrorTable.h"
#include "errors/ErrorNumber.h"
#include "errors/SystemFailure.h"

namespace tolvarn::dos::win32 {
namespace {

// One Win32 error and the three things it must become. The plain code may be coarser than the
// extended one: a sharing and a lock violation both give 5, and only the extended 32 or 33 tells
// them apart.
struct TranslationCase {
  const char* name;
  DWORD lastError;
  std::uint16_t code;
  std::uint16_t extended;
  Critical critical;
};
// Lets GoogleTest show a failing row by its name rather than as a dump of its bytes.
void PrintTo(const TranslationCase& row, std::ostream* out) { *out << row.name; }

class Translation : public testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, GivesTheDosCodeExtendedErrorAndKind) {
  const TranslationCase& row = GetParam();
  const Error error = errorFromWin32(row.lastError);
  EXPECT_EQ(error.code, row.code);
  EXPECT_EQ(error.extended, row.extended);
  EXPECT_EQ(error.critical, row.critical);
  // A Win32 code does not say what the handle leads to, so the translation leaves this false and
  // the caller has to set it.
  EXPECT_FALSE(error.onCharacterDevice);
}

// In these rows code 83 goes exactly with a kind other than None; the extended error then says
// which failure it was. Several Win32 codes may share one result, as a drive that is not ready and
// one without a medium both give 83, 21 and NotReady. ERROR_NOT_SUPPORTED gives 31 for both
// numbers and no critical kind.
INSTANTIATE_TEST_SUITE_P(
    Codes, Translation,
    testing::Values(
        TranslationCase{"FileNotFound", ERROR_FILE_NOT_FOUND, 2, 2, Critical::None},
        TranslationCase{"InvalidName", ERROR_INVALID_NAME, 2, 2, Critical::None},
        TranslationCase{"PathNotFound", ERROR_PATH_NOT_FOUND, 3, 3, Critical::None},
        TranslationCase{"NotADirectory", ERROR_DIRECTORY, 3, 3, Critical::None},
        TranslationCase{"NetworkPathGone", ERROR_BAD_NETPATH, 3, 3, Critical::None},
        TranslationCase{"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, 4, 4, Critical::None},
        TranslationCase{"AccessDenied", ERROR_ACCESS_DENIED, 5, 5, Critical::None},
        TranslationCase{"SharingViolation", ERROR_SHARING_VIOLATION, 5, 32, Critical::None},
        TranslationCase{"LockViolation", ERROR_LOCK_VIOLATION, 5, 33, Critical::None},
        TranslationCase{"FileExists", ERROR_FILE_EXISTS, 80, 80, Critical::None},
        TranslationCase{"PipeNotConnected", ERROR_PIPE_NOT_CONNECTED, 83, 109,
                        Critical::WriteFault},
        TranslationCase{"AlreadyExists", ERROR_ALREADY_EXISTS, 80, 80, Critical::None},
        TranslationCase{"CannotMake", ERROR_CANNOT_MAKE, 5, 82, Critical::None},
        TranslationCase{"DiskFull", ERROR_DISK_FULL, 5, 82, Critical::None},
        TranslationCase{"HandleDiskFull", ERROR_HANDLE_DISK_FULL, 5, 82, Critical::None},
        TranslationCase{"WriteProtect", ERROR_WRITE_PROTECT, 83, 19, Critical::WriteProtect},
        TranslationCase{"BadUnit", ERROR_BAD_UNIT, 83, 20, Critical::UnknownUnit},
        TranslationCase{"NotReady", ERROR_NOT_READY, 83, 21, Critical::NotReady},
        TranslationCase{"NoMedia", ERROR_NO_MEDIA_IN_DRIVE, 83, 21, Critical::NotReady},
        TranslationCase{"NotDosDisk", ERROR_NOT_DOS_DISK, 83, 26, Critical::UnknownMedia},
        TranslationCase{"OutOfPaper", ERROR_OUT_OF_PAPER, 83, 28, Critical::OutOfPaper},
        TranslationCase{"WriteFault", ERROR_WRITE_FAULT, 83, 29, Critical::WriteFault},
        TranslationCase{"Crc", ERROR_CRC, 83, 23, Critical::GeneralFailure},
        TranslationCase{"GeneralFailure", ERROR_GEN_FAILURE, 83, 31, Critical::GeneralFailure},
        TranslationCase{"InvalidParameter", ERROR_INVALID_PARAMETER, 1, 1, Critical::None},
        TranslationCase{"DeletePending", ERROR_DELETE_PENDING, 5, 5, Critical::None},
        TranslationCase{"UserMappedFile", ERROR_USER_MAPPED_FILE, 5, 32, Critical::None},
        TranslationCase{"NetworkNameDeleted", ERROR_NETNAME_DELETED, 64, 64, Critical::None},
        TranslationCase{"BrokenPipe", ERROR_BROKEN_PIPE, 83, 109, Critical::WriteFault},
        TranslationCase{"PipeBeingClosed", ERROR_NO_DATA, 83, 109, Critical::WriteFault},
        TranslationCase{"Unknown", ERROR_NOT_SUPPORTED, 31, 31, Critical::None}),
    [](const auto& info) { return std::string(info.param.name); });

// How a directory listing ended: complete, or broken off by a failure that
// the search then meets as the critical error of reading the directory.
struct ListingEndCase {
  const char* name;
  DWORD lastError;
  // When this is false the listing simply came to its end, and the two fields below are not looked
  // at.
  bool brokenOff;
  std::uint16_t extended;
  Critical critical;
};
void PrintTo(const ListingEndCase& row, std::ostream* out) { *out << row.name; }

class ListingEnd : public testing::TestWithParam<ListingEndCase> {};

TEST_P(ListingEnd, IsCompleteOrACriticalError) {
  const ListingEndCase& row = GetParam();
  // An empty result means a complete listing. ERROR_NO_MORE_FILES is how Windows reports the
  // normal end of a search, so it must not be taken for a failure.
  const std::optional<Error> brokenOff = listingBrokenOffBy(row.lastError);
  // Must stop the test on a mismatch, because the lines below read the error and an empty optional
  // has none.
  ASSERT_EQ(brokenOff.has_value(), row.brokenOff);
  if (!brokenOff) return;
  // The code is the same for every broken listing, whatever the plain translation would give; the
  // cause is kept in the extended error and the kind.
  EXPECT_EQ(brokenOff->code, code::CriticalFailure);
  EXPECT_EQ(brokenOff->extended, row.extended);
  EXPECT_EQ(brokenOff->critical, row.critical);
}

// Access denied shows the difference from the plain translation: there it is code 5 with no
// critical kind, here it is a critical failure with extended error 5 and GeneralFailure. A drive
// that is not ready already has a kind of its own and keeps it.
INSTANTIATE_TEST_SUITE_P(
    Listings, ListingEnd,
    testing::Values(
        ListingEndCase{"Complete", ERROR_NO_MORE_FILES, false, 0, Critical::None},
        ListingEndCase{"ShareGone", ERROR_NETNAME_DELETED, true, 64, Critical::GeneralFailure},
        ListingEndCase{"AccessDenied", ERROR_ACCESS_DENIED, true, 5, Critical::GeneralFailure},
        ListingEndCase{"Unknown", ERROR_NOT_SUPPORTED, true, 31, Critical::GeneralFailure},
        ListingEndCase{"DriveNotReady", ERROR_NOT_READY, true, 21, Critical::NotReady},
        ListingEndCase{"BadSector", ERROR_SECTOR_NOT_FOUND, true, 27, Critical::GeneralFailure}),
    [](const auto& info) { return std::string(info.param.name); });

// The question is put to the Win32 code itself because the translated error is too coarse for it:
// ERROR_CANNOT_MAKE gives the same 5 and 82 as a full disk.
TEST(DiskFull, IsTheDiskOrTheQuotaAndNothingElse) {
  EXPECT_TRUE(isDiskFull(ERROR_DISK_FULL));
  EXPECT_TRUE(isDiskFull(ERROR_HANDLE_DISK_FULL));
  EXPECT_TRUE(isDiskFull(1295));  // ERROR_DISK_QUOTA_EXCEEDED
  EXPECT_FALSE(isDiskFull(ERROR_WRITE_FAULT));
  EXPECT_FALSE(isDiskFull(ERROR_ACCESS_DENIED));
}

// What a run reports for each failure as a user meets it.
struct RunNumberCase {
  const char* name;
  // What the run was doing when it failed. The same error can give different numbers for different
  // calls.
  SystemCall call;
  DWORD lastError;
  // Set by the row, since the translation cannot know it.
  bool onCharacterDevice;
  ErrorNumber number;
};
void PrintTo(const RunNumberCase& row, std::ostream* out) { *out << row.name; }

class RunNumber : public testing::TestWithParam<RunNumberCase> {};

TEST_P(RunNumber, IsTheOneTheCriticalErrorAndFailureTablesGive) {
  const RunNumberCase& row = GetParam();
  // Starts from the Win32 code instead of a hand-made error, so the translation and the table of
  // run numbers are tested together and a change in either shows here.
  Error error = errorFromWin32(row.lastError);
  // Has to come after the translation, which returns the flag as false, and before the number is
  // looked up.
  error.onCharacterDevice = row.onCharacterDevice;
  EXPECT_EQ(systemFailureNumber(row.call, error, true), row.number);
}

// The rows come in telling pairs. ERROR_NOT_READY gives DiskNotReady when a file is opened on a
// disk but DeviceTimeout in a transfer to a character device. A sharing violation and a file
// mapped by another program both translate to 5 and 32, yet the first, at an open for reading,
// gives PermissionDenied and the second, at a creation for appending, PathFileAccessError. A full
// disk at the creation is reported as TooManyFiles.
INSTANTIATE_TEST_SUITE_P(
    Failures, RunNumber,
    testing::Values(
        RunNumberCase{"ReadInsideALockedRange", SystemCall::FileTransfer, ERROR_LOCK_VIOLATION,
                      false, error::PermissionDenied},
        RunNumberCase{"OpenOfAFileHeldByAnother", SystemCall::OpenForReading,
                      ERROR_SHARING_VIOLATION, false, error::PermissionDenied},
        RunNumberCase{"FloppyNotReady", SystemCall::OpenForReading, ERROR_NOT_READY, false,
                      error::DiskNotReady},
        RunNumberCase{"PrinterNotReady", SystemCall::DeviceTransfer, ERROR_NOT_READY, true,
                      error::DeviceTimeout},
        RunNumberCase{"WriteProtectedDisk", SystemCall::CreateForAppending, ERROR_WRITE_PROTECT,
                      false, error::PermissionDenied},
        RunNumberCase{"NoSuchUnit", SystemCall::OpenForReading, ERROR_BAD_UNIT, false,
                      error::DeviceUnavailable},
        RunNumberCase{"UnformattedDisk", SystemCall::OpenForReading, ERROR_UNRECOGNIZED_MEDIA,
                      false, error::DiskMediaError},
        RunNumberCase{"PrinterOutOfPaper", SystemCall::DeviceTransfer, ERROR_OUT_OF_PAPER, true,
                      error::OutOfPaper},
        RunNumberCase{"WriteFault", SystemCall::FileTransfer, ERROR_WRITE_FAULT, false,
                      error::DeviceFault},
        RunNumberCase{"BadSector", SystemCall::FileTransfer, ERROR_SECTOR_NOT_FOUND, false,
                      error::DeviceIoError},
        RunNumberCase{"FullDiskAtTheCreation", SystemCall::CreateForAppending, ERROR_DISK_FULL,
                      false, error::TooManyFiles},
        RunNumberCase{"ReadOnlyFileOpenedToWrite", SystemCall::OpenForWriting,
                      ERROR_ACCESS_DENIED, false, error::PathFileAccessError},
        RunNumberCase{"MissingDirectory", SystemCall::OpenForReading, ERROR_PATH_NOT_FOUND,
                      false, error::PathNotFound},
        RunNumberCase{"WriteToAPipeWhoseReaderHasGone", SystemCall::DeviceTransfer,
                      ERROR_NO_DATA, false, error::DeviceFault},
        RunNumberCase{"FileHeldInAnotherProgramsMemory", SystemCall::CreateForAppending,
                      ERROR_USER_MAPPED_FILE, false, error::PathFileAccessError},
        RunNumberCase{"FileBeingDeleted", SystemCall::OpenForReading, ERROR_DELETE_PENDING,
                      false, error::PathFileAccessError},
        RunNumberCase{"ShareGoneDuringTheRead", SystemCall::FileTransfer, ERROR_NETNAME_DELETED,
                      false, error::PathFileAccessError}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn::dos::win32

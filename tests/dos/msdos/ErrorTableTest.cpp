// The reading of DOS's failures, and what the run makes of them: where
// DOSBox cannot make the failure (a sharing conflict, INT 24h, MS-DOS's own
// codes), this is where it is shown.

#include <gtest/gtest.h>

#include <ostream>

#include "dos/msdos/ErrorTable.h"
#include "errors/ErrorNumber.h"
#include "errors/SystemFailure.h"

namespace tolvarn::dos::msdos {
namespace {

// One failure as DOS reports it and the Error expected from it. The first three values are the
// input: the code the call returned, the extended error and its locus. The rest is what
// errorFromDos must give.
struct ReadingCase {
  const char* name;
  std::uint16_t returned;
  std::uint16_t extended;
  std::uint8_t where;
  std::uint16_t code;
  std::uint16_t extendedCode;
  Critical critical;
  bool onDevice;
};
// Lets GoogleTest show a row by its name in place of its raw bytes. It must stay in the namespace
// of the type to be found.
void PrintTo(const ReadingCase& row, std::ostream* out) { *out << row.name; }

class Reading : public testing::TestWithParam<ReadingCase> {};

TEST_P(Reading, GivesTheCodeExtendedErrorAndKind) {
  const ReadingCase& row = GetParam();
  const Error error = errorFromDos(row.returned, row.extended, row.where);
  EXPECT_EQ(error.code, row.code);
  EXPECT_EQ(error.extended, row.extendedCode);
  EXPECT_EQ(error.critical, row.critical);
  EXPECT_EQ(error.onCharacterDevice, row.onDevice);
}

// A sharing violation is code 5 with extended 32, whether the call returned 5 or 32. An extended 0
// means DOS gave none, so the returned 6 serves for both. The network's 65 is cut down to 5.
// Driver errors such as 21 and 29 become code 83 and keep their own number as the extended code,
// while a bare 83 says nothing of the cause and reads as 31, a general failure.
INSTANTIATE_TEST_SUITE_P(
    Codes, Reading,
    testing::Values(
        ReadingCase{"FileNotFound", 2, 2, locus::BlockDevice, 2, 2, Critical::None, false},
        ReadingCase{"PathNotFound", 3, 3, locus::BlockDevice, 3, 3, Critical::None, false},
        ReadingCase{"NoHandle", 4, 4, locus::Unknown, 4, 4, Critical::None, false},
        ReadingCase{"AbsentDrive", 15, 15, locus::BlockDevice, 15, 15, Critical::None, false},
        // 3Dh says access denied; 59h says why.
        ReadingCase{"SharingViolation", 5, 32, locus::BlockDevice, 5, 32, Critical::None, false},
        ReadingCase{"SharingViolationInAx", 32, 32, locus::BlockDevice, 5, 32, Critical::None, false},
        ReadingCase{"LockViolation", 5, 33, locus::BlockDevice, 5, 33, Critical::None, false},
        ReadingCase{"SharingBufferExceeded", 5, 36, locus::Memory, 5, 36, Critical::None, false},
        ReadingCase{"CannotMakeEntry", 5, 82, locus::BlockDevice, 5, 82, Critical::None, false},
        ReadingCase{"NetworkAccessDenied", 5, 65, locus::Network, 5, 5, Critical::None, false},
        ReadingCase{"FileExists", 80, 80, locus::BlockDevice, 80, 80, Critical::None, false},
        ReadingCase{"NoExtendedError", 6, 0, 0, 6, 6, Critical::None, false},
        // A redirector's driver error that reached the call without INT 24h.
        ReadingCase{"NotReadyOnTheNetwork", 21, 21, locus::Network, 83, 21, Critical::NotReady, false},
        ReadingCase{"WriteFaultOnAPort", 29, 29, locus::SerialDevice, 83, 29, Critical::WriteFault, true},
        ReadingCase{"FailedWithoutNotice", 83, 83, locus::BlockDevice, 83, 31,
                    Critical::GeneralFailure, false}));

// One call of the INT 24h handler and what must become of it. The extended code is the critical
// code plus 19: 0x0A, a write fault, gives 29.
struct CriticalCase {
  const char* name;
  std::uint8_t criticalCode;
  // The high bit marks a character device: 0x81 is the printer here, while 0x00 and 0x01 are
  // disks.
  std::uint8_t kind;
  std::uint16_t extended;
  Critical critical;
  bool onDevice;
  ErrorNumber number;  // what the run makes of it
};
void PrintTo(const CriticalCase& row, std::ostream* out) { *out << row.name; }

class CriticalError : public testing::TestWithParam<CriticalCase> {};

TEST_P(CriticalError, FailsTheCallAsTheOtherHostsDo) {
  const CriticalCase& row = GetParam();
  const Error error = errorFromCritical(row.criticalCode, row.kind);
  // The code is the same for each critical error, so the cause can be read only from the extended
  // code, the kind and the device mark.
  EXPECT_EQ(error.code, code::CriticalFailure);
  EXPECT_EQ(error.extended, row.extended);
  EXPECT_EQ(error.critical, row.critical);
  EXPECT_EQ(error.onCharacterDevice, row.onDevice);
  EXPECT_EQ(systemFailureNumber(SystemCall::FileTransfer, error, true), row.number);
}

// The device mark decides between numbers: not ready (21) is DiskNotReady on a disk but
// DeviceTimeout on a printer. The kind alone is not enough either: a CRC error and a sharing
// violation are both GeneralFailure on a disk, and only the extended codes 23 and 32 lead to
// DeviceIoError and PermissionDenied.
INSTANTIATE_TEST_SUITE_P(
    Int24, CriticalError,
    testing::Values(
        CriticalCase{"WriteProtect", 0x00, 0x01, 19, Critical::WriteProtect, false,
                     error::PermissionDenied},
        CriticalCase{"UnknownUnit", 0x01, 0x00, 20, Critical::UnknownUnit, false,
                     error::DeviceUnavailable},
        CriticalCase{"DiskNotReady", 0x02, 0x00, 21, Critical::NotReady, false,
                     error::DiskNotReady},
        CriticalCase{"PrinterNotReady", 0x02, 0x81, 21, Critical::NotReady, true,
                     error::DeviceTimeout},
        CriticalCase{"CrcError", 0x04, 0x00, 23, Critical::GeneralFailure, false,
                     error::DeviceIoError},
        CriticalCase{"UnknownMedia", 0x07, 0x00, 26, Critical::UnknownMedia, false,
                     error::DiskMediaError},
        CriticalCase{"OutOfPaper", 0x09, 0x81, 28, Critical::OutOfPaper, true,
                     error::OutOfPaper},
        CriticalCase{"WriteFault", 0x0A, 0x81, 29, Critical::WriteFault, true,
                     error::DeviceFault},
        CriticalCase{"GeneralFailure", 0x0C, 0x00, 31, Critical::GeneralFailure, false,
                     error::DeviceIoError},
        // MS-DOS raises INT 24h for a conflict with a compatibility-mode open.
        CriticalCase{"SharingViolation", 0x0D, 0x00, 32, Critical::GeneralFailure, false,
                     error::PermissionDenied},
        CriticalCase{"LockViolation", 0x0E, 0x00, 33, Critical::GeneralFailure, false,
                     error::PermissionDenied}));

// The three opens show which code decides. The first two both return 5, and the extended code
// separates another program's hold on the file (32) from a plain refusal (5). A missing path keeps
// a number of its own, so the user is not told of a permission problem.
TEST(ErrorTable, ASharingConflictOnOpenIsPermissionDenied) {
  const Error conflict = errorFromDos(5, 32, locus::BlockDevice);
  EXPECT_EQ(systemFailureNumber(SystemCall::OpenForReading, conflict, true),
            error::PermissionDenied);
  EXPECT_EQ(systemFailureNumber(SystemCall::OpenForReading, errorFromDos(5, 5, locus::BlockDevice),
                                true),
            error::PathFileAccessError);
  EXPECT_EQ(systemFailureNumber(SystemCall::OpenForReading, errorFromDos(3, 3, locus::BlockDevice),
                                true),
            error::PathNotFound);
}

}  // namespace
}  // namespace tolvarn::dos::msdos

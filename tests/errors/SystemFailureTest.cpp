/*
 * Checks how a failed system call becomes the program's error number. Two helpers build the
 * failures that dos::Error::of does not cover, and one table pairs each failure with the kind of
 * call, a flag for extended errors and the number expected. A single loop runs the rows, which do
 * not depend on each other. The same failure can give different numbers: InvalidFunction is 53 on
 * an open for reading, 67 for writing and 75 for appending.
 */
#include <gtest/gtest.h>

#include "errors/SystemFailure.h"

namespace tolvarn {
namespace {

// The plain code stays AccessDenied whatever the cause; only the extended code tells a sharing or
// lock conflict from a real refusal.
dos::Error denied(std::uint16_t extended) {
  return dos::Error{dos::code::AccessDenied, extended, dos::Critical::None, false};
}

// `device` marks a character device and changes the result: NotReady is 71 without it and 24 with
// it.
dos::Error critical(dos::Critical kind, bool device = false) {
  return dos::Error{dos::code::CriticalFailure, dos::code::CriticalFailure, kind, device};
}

TEST(SystemFailure, NumbersByCallAndReport) {
  using C = SystemCall;
  namespace c = dos::code;
  struct Case {
    SystemCall call;
    dos::Error failure;
    // Says whether the extended code may be used. A sharing violation on an open for reading is 70
    // with it, but 75 without, the same as a plain refusal.
    bool extendedError;
    ErrorNumber number;
  };
  // The last row has a critical GeneralFailure, which alone gives 57, but its extended code is a
  // sharing violation, and that wins with 70.
  const Case cases[] = {
      {C::OpenForReading, dos::Error::of(c::PathNotFound), true, 76},
      {C::OpenForReading, dos::Error::of(c::NoHandle), true, 67},
      {C::OpenForReading, denied(c::SharingViolation), true, 70},
      {C::OpenForReading, denied(c::LockViolation), true, 70},
      {C::OpenForReading, denied(c::AccessDenied), true, 75},
      {C::OpenForReading, denied(c::SharingViolation), false, 75},
      {C::OpenForReading, dos::Error::of(c::FileNotFound), true, 53},
      {C::OpenForReading, dos::Error::of(c::InvalidFunction), true, 53},
      {C::OpenForWriting, dos::Error::of(c::PathNotFound), true, 76},
      {C::OpenForWriting, denied(c::SharingViolation), true, 70},
      {C::OpenForWriting, denied(c::AccessDenied), true, 75},
      {C::OpenForWriting, dos::Error::of(c::InvalidFunction), true, 67},
      {C::OpenForAppending, dos::Error::of(c::InvalidFunction), true, 75},
      {C::CreateForWriting, denied(c::CannotMakeEntry), true, 67},
      {C::CreateForWriting, denied(c::AccessDenied), false, 67},
      {C::CreateForWriting, denied(c::AccessDenied), true, 75},
      {C::CreateForAppending, dos::Error::of(c::InvalidFunction), true, 75},
      {C::CreateForWriting, dos::Error::of(c::NoHandle), true, 67},
      {C::FileTransfer, denied(c::LockViolation), true, 70},
      {C::FileTransfer, denied(c::AccessDenied), true, 75},
      {C::FileTransfer, dos::Error::of(c::DiskFull), true, 61},
      {C::DeviceTransfer, denied(c::AccessDenied), true, 57},
      {C::Seek, dos::Error::of(c::InvalidFunction), true, 63},
      {C::Delete, denied(c::AccessDenied), true, 75},
      {C::Delete, dos::Error::of(c::FileNotFound), true, 53},
      // Critical errors decide before the call's own table.
      {C::OpenForReading, critical(dos::Critical::WriteProtect), true, 70},
      {C::FileTransfer, critical(dos::Critical::UnknownUnit), true, 68},
      {C::DeviceTransfer, critical(dos::Critical::OutOfPaper, true), true, 27},
      {C::FileTransfer, critical(dos::Critical::WriteFault), true, 25},
      {C::FileTransfer, critical(dos::Critical::NotReady), true, 71},
      {C::FileTransfer, critical(dos::Critical::UnknownMedia), true, 72},
      {C::DeviceTransfer, critical(dos::Critical::NotReady, true), true, 24},
      {C::FileTransfer, critical(dos::Critical::GeneralFailure), true, 57},
      {C::Delete, dos::Error{c::CriticalFailure, c::SharingViolation,
                             dos::Critical::GeneralFailure, false},
       true, 70},
  };
  // Here `c` is the row and hides the namespace alias of the same name used in the table.
  for (const Case& c : cases) {
    EXPECT_EQ(systemFailureNumber(c.call, c.failure, c.extendedError), c.number)
        << "call " << static_cast<int>(c.call) << " code " << c.failure.code << " extended "
        << c.failure.extended;
  }
}

}  // namespace
}  // namespace tolvarn

/*
 * Turns a failed DOS call into the program's error number and raises it. A critical error is
 * settled first, from its kind and the device flag alone; otherwise the kind of call decides how
 * the DOS code is read, so one code can give different numbers for different calls. Extended codes
 * refine an access denial only where the system supplies them.
 */
#include "errors/SystemFailure.h"

#include "errors/RaiseError.h"

namespace tolvarn {

namespace {

// Without extended errors this is false whatever `extended` holds, so a denial then counts as a
// plain one.
bool sharingConflict(const dos::Error& failure, bool extendedError) {
  return extendedError && (failure.extended == dos::code::SharingViolation ||
                           failure.extended == dos::code::LockViolation);
}

ErrorNumber criticalErrorNumber(const dos::Error& failure) {
  using dos::Critical;
  // Tested before the critical kind, so a conflict gives 70 even when the kind would map to
  // something else.
  if (failure.extended == dos::code::SharingViolation ||
      failure.extended == dos::code::LockViolation) {
    return error::PermissionDenied;
  }
  switch (failure.critical) {
    case Critical::WriteProtect: return error::PermissionDenied;
    case Critical::UnknownUnit: return error::DeviceUnavailable;
    case Critical::OutOfPaper: return error::OutOfPaper;
    case Critical::WriteFault: return error::DeviceFault;
    case Critical::NotReady:
      // The same condition gives 24 on a character device and 71 on a disk.
      return failure.onCharacterDevice ? error::DeviceTimeout : error::DiskNotReady;
    case Critical::UnknownMedia:
      return failure.onCharacterDevice ? error::DeviceIoError : error::DiskMediaError;
    default: return error::DeviceIoError;
  }
}

}  // namespace

ErrorNumber systemFailureNumber(SystemCall call, const dos::Error& failure, bool extendedError) {
  // Comes before the switch over calls: a write-protected disk gives 70 even for a delete, where a
  // plain denial gives 75.
  if (failure.critical != dos::Critical::None) return criticalErrorNumber(failure);

  const bool denied = failure.code == dos::code::AccessDenied;
  const bool appending =
      call == SystemCall::OpenForAppending || call == SystemCall::CreateForAppending;
  switch (call) {
    case SystemCall::OpenForReading:
      if (failure.code == dos::code::PathNotFound) return error::PathNotFound;
      if (failure.code == dos::code::NoHandle) return error::TooManyFiles;
      if (denied) {
        return sharingConflict(failure, extendedError) ? error::PermissionDenied
                                                       : error::PathFileAccessError;
      }
      // Any code not singled out above counts as a missing file when reading.
      return error::FileNotFound;
    case SystemCall::OpenForWriting:
    case SystemCall::OpenForAppending:
      if (failure.code == dos::code::PathNotFound) return error::PathNotFound;
      if (failure.code == dos::code::NoHandle) return error::TooManyFiles;
      if (denied) {
        return sharingConflict(failure, extendedError) ? error::PermissionDenied
                                                       : error::PathFileAccessError;
      }
      // For the remaining codes the two modes part: appending gives 75, writing 67.
      return appending ? error::PathFileAccessError : error::TooManyFiles;
    case SystemCall::CreateForWriting:
    case SystemCall::CreateForAppending:
      if (failure.code == dos::code::PathNotFound) return error::PathNotFound;
      if (failure.code == dos::code::NoHandle) return error::TooManyFiles;
      if (denied) {
        // A denied creation gives 67 when there is no extended code to consult, or when that code
        // is CannotMakeEntry; any other extended code gives 75.
        return !extendedError || failure.extended == dos::code::CannotMakeEntry
                   ? error::TooManyFiles
                   : error::PathFileAccessError;
      }
      return appending ? error::PathFileAccessError : error::TooManyFiles;
    case SystemCall::FileTransfer:
      // A host that keeps written data back reports a full disk only when the
      // close makes the data durable: the bytes did not fit, as with a short write.
      if (failure.code == dos::code::DiskFull) return error::DiskFull;
      // The conflict is looked for without testing `denied`, so the extended code alone chooses
      // between 70 and 75.
      return sharingConflict(failure, extendedError) ? error::PermissionDenied
                                                     : error::PathFileAccessError;
    case SystemCall::DeviceTransfer:
      return error::DeviceIoError;
    case SystemCall::Seek:
      return error::BadRecordNumber;
    case SystemCall::Search:
      return error::FileNotFound;
    case SystemCall::Delete:
      // A read-only file or a device name, which remove() answers with AccessDenied, gives 75;
      // everything else gives 53, a missing path included.
      return denied ? error::PathFileAccessError : error::FileNotFound;
  }
  return error::DeviceIoError;
}

void raiseSystemFailure(SystemCall call, const dos::Error& failure, bool extendedError,
                        SourcePlace where) {
  // Passing `where` on keeps the address pair that of the original caller; the default would name
  // this line for each failure.
  RaiseError(systemFailureNumber(call, failure, extendedError), where);
}

}  // namespace tolvarn

#include "dos/win32/ErrorTable.h"

#include <windows.h>

namespace tolvarn::dos::win32 {

namespace {

// General failure: what DOS reports when nothing more precise fits.
constexpr std::uint16_t GeneralFailureCode = 31;
// The extended codes of DOS's critical errors, which Win32 shares.
constexpr std::uint16_t WriteProtectedExtended = 19;
constexpr std::uint16_t UnknownUnitExtended = 20;
constexpr std::uint16_t NotReadyExtended = 21;
constexpr std::uint16_t UnknownMediaExtended = 26;
constexpr std::uint16_t OutOfPaperExtended = 28;
constexpr std::uint16_t WriteFaultExtended = 29;

// ERROR_DISK_QUOTA_EXCEEDED, which not every set of headers names.
constexpr DWORD DiskQuotaExceeded = 1295;
// DOS's own code for a network name that went away during the call.
constexpr std::uint16_t NetworkNameDeleted = 64;

Error critical(Critical kind, std::uint16_t extended) {
  return Error{code::CriticalFailure, extended, kind, false};
}

// Access denied, with the extended error telling why.
Error deniedBecause(std::uint16_t extended) {
  return Error{code::AccessDenied, extended, Critical::None, false};
}

}  // namespace

bool isDiskFull(std::uint32_t lastError) {
  return lastError == ERROR_DISK_FULL || lastError == ERROR_HANDLE_DISK_FULL ||
         lastError == DiskQuotaExceeded;
}

Error errorFromWin32(std::uint32_t lastError) {
  if (isDiskFull(lastError)) {
    // A full disk when an entry is made: the directory cannot take it. A
    // write and a close tell a full disk themselves.
    return deniedBecause(code::CannotMakeEntry);
  }
  switch (lastError) {
    case ERROR_INVALID_FUNCTION:
    // A call DOS could not have carried out as asked.
    case ERROR_INVALID_PARAMETER: return Error::of(code::InvalidFunction);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME: return Error::of(code::FileNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return Error::of(code::PathNotFound);
    case ERROR_TOO_MANY_OPEN_FILES: return Error::of(code::NoHandle);
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED: return Error::of(code::AccessDenied);
    case ERROR_CANNOT_MAKE: return deniedBecause(code::CannotMakeEntry);
    case ERROR_SHARING_VIOLATION:
    // Another program maps the file into its memory: it holds the file.
    case ERROR_USER_MAPPED_FILE: return deniedBecause(code::SharingViolation);
    // Another program is deleting the file: no one may open it any more.
    case ERROR_DELETE_PENDING: return Error::of(code::AccessDenied);
    case ERROR_NETNAME_DELETED: return Error::of(NetworkNameDeleted);
    case ERROR_LOCK_VIOLATION: return deniedBecause(code::LockViolation);
    case ERROR_INVALID_HANDLE: return Error::of(code::InvalidHandle);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return Error::of(code::OutOfMemory);
    case ERROR_INVALID_DRIVE: return Error::of(code::InvalidDrive);
    case ERROR_NO_MORE_FILES: return Error::of(code::NoMoreFiles);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return Error::of(code::FileExists);

    case ERROR_WRITE_PROTECT: return critical(Critical::WriteProtect, WriteProtectedExtended);
    case ERROR_BAD_UNIT:
    case ERROR_DEVICE_NOT_CONNECTED: return critical(Critical::UnknownUnit, UnknownUnitExtended);
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE: return critical(Critical::NotReady, NotReadyExtended);
    case ERROR_NOT_DOS_DISK:
    case ERROR_UNRECOGNIZED_MEDIA: return critical(Critical::UnknownMedia, UnknownMediaExtended);
    case ERROR_OUT_OF_PAPER: return critical(Critical::OutOfPaper, OutOfPaperExtended);
    case ERROR_WRITE_FAULT: return critical(Critical::WriteFault, WriteFaultExtended);
    // A write to a pipe whose reader has gone, as to a device no longer
    // there; the extended code tells that the reader went, so that an answer
    // cut short by "| more" can end quietly. A read meets the end of the data
    // instead, and never asks. Windows says ERROR_NO_DATA of a pipe whose
    // reader has gone; Wine says ERROR_PIPE_NOT_CONNECTED.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return critical(Critical::WriteFault, code::BrokenPipe);
    case ERROR_BAD_COMMAND:
    case ERROR_CRC:
    case ERROR_BAD_LENGTH:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_WRONG_DISK:
      return critical(Critical::GeneralFailure, static_cast<std::uint16_t>(lastError));
    case ERROR_IO_DEVICE: return critical(Critical::GeneralFailure, GeneralFailureCode);
    default: return Error::of(GeneralFailureCode);
  }
}

std::optional<Error> listingBrokenOffBy(std::uint32_t lastError) {
  if (lastError == ERROR_NO_MORE_FILES) return std::nullopt;
  const Error error = errorFromWin32(lastError);
  if (error.critical != Critical::None) return error;
  // DOS read the directory from the disk itself: any failure there was the
  // critical error of a read, whatever the code says.
  return critical(Critical::GeneralFailure, error.extended);
}

}  // namespace tolvarn::dos::win32

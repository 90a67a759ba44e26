#pragma once

#include "dos/Result.h"
#include "errors/ErrorNumber.h"
#include "errors/RaiseError.h"

namespace tolvarn {

// The kinds of system call whose failures the program turns into numbers.
enum class SystemCall {
  OpenForReading,
  OpenForWriting,     // the open of an existing file by openOutput
  OpenForAppending,   // the open of an existing file by openAppend
  CreateForWriting,   // the creation that follows a missing file, openOutput
  CreateForAppending, // the same, openAppend
  FileTransfer,       // read, write or close of a file
  DeviceTransfer,     // read, write or close of a character device
  Seek,
  Search,             // find first or next: only a failing drive is a failure
  Delete,
};

// The number a failed system call raises. `extendedError` tells whether the
// system has function 59h (DOS 3.0 and later); without it an access denial
// cannot be told from a sharing violation.
ErrorNumber systemFailureNumber(SystemCall call, const dos::Error& failure, bool extendedError);

// Raises that number.
[[noreturn]] void raiseSystemFailure(SystemCall call, const dos::Error& failure,
                                     bool extendedError,
                                     SourcePlace where = SourcePlace::current());

}  // namespace tolvarn

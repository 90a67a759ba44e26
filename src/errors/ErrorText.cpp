/*
 * Maps an error number to its message through one switch. The views point at string literals, so
 * they stay valid for the whole run and nobody has to free them.
 */
#include "errors/ErrorText.h"

namespace tolvarn {

std::string_view ErrorText(ErrorNumber number) {
  // The switch is over a plain integer, so a constant added to ErrorNumber.h without a case here
  // still compiles and shows the default text.
  switch (number) {
    case error::IllegalFunctionCall: return "Illegal function call";
    case error::OutOfMemory: return "Out of memory";
    case error::OutOfStringSpace: return "Out of string space";
    case error::DeviceTimeout: return "Device timeout";
    case error::DeviceFault: return "Device fault";
    case error::OutOfPaper: return "Out of paper";
    case error::BadFileNameOrNumber: return "Bad file name or number";
    case error::FileNotFound: return "File not found";
    case error::BadFileMode: return "Bad file mode";
    case error::FileAlreadyOpen: return "File already open";
    case error::DeviceIoError: return "Device I/O error";
    case error::DiskFull: return "Disk full";
    case error::InputPastEndOfFile: return "Input past end of file";
    case error::BadRecordNumber: return "Bad record number";
    case error::BadFileName: return "Bad file name";
    case error::TooManyFiles: return "Too many files";
    case error::DeviceUnavailable: return "Device unavailable";
    case error::PermissionDenied: return "Permission denied";
    case error::DiskNotReady: return "Disk not ready";
    case error::DiskMediaError: return "Disk-media error";
    case error::FeatureUnavailable: return "Feature unavailable";
    case error::PathFileAccessError: return "Path/File access error";
    case error::PathNotFound: return "Path not found";
    case error::FeatureRemoved: return "Feature removed";
    // The one entry above 255: 1001 is not raised by operations but still has a text.
    case error::InternalFailure: return "Internal error";
    // Also taken by None (0) and Break (1000), which have no case.
    default: return "Unprintable error";
  }
}

}  // namespace tolvarn

#pragma once

#include <cstdint>

namespace tolvarn {

// The one numbering of every failure of a run. Operations raise 1 to 255;
// 0 means no error.
using ErrorNumber = std::int16_t;

namespace error {
constexpr ErrorNumber None = 0;
constexpr ErrorNumber IllegalFunctionCall = 5;
constexpr ErrorNumber OutOfMemory = 7;
constexpr ErrorNumber OutOfStringSpace = 14;
constexpr ErrorNumber DeviceTimeout = 24;
constexpr ErrorNumber DeviceFault = 25;
constexpr ErrorNumber OutOfPaper = 27;
constexpr ErrorNumber BadFileNameOrNumber = 52;
constexpr ErrorNumber FileNotFound = 53;
constexpr ErrorNumber BadFileMode = 54;
constexpr ErrorNumber FileAlreadyOpen = 55;
constexpr ErrorNumber DeviceIoError = 57;
constexpr ErrorNumber DiskFull = 61;
constexpr ErrorNumber InputPastEndOfFile = 62;
constexpr ErrorNumber BadRecordNumber = 63;
constexpr ErrorNumber BadFileName = 64;
constexpr ErrorNumber TooManyFiles = 67;
constexpr ErrorNumber DeviceUnavailable = 68;
constexpr ErrorNumber PermissionDenied = 70;
constexpr ErrorNumber DiskNotReady = 71;
constexpr ErrorNumber DiskMediaError = 72;
constexpr ErrorNumber FeatureUnavailable = 73;
constexpr ErrorNumber PathFileAccessError = 75;
constexpr ErrorNumber PathNotFound = 76;
constexpr ErrorNumber FeatureRemoved = 80;

// Not error numbers: a break, and a failure of the program itself, which is
// never trapped. They live above 255 so that no raise can be mistaken for them.
constexpr ErrorNumber Break = 1000;
constexpr ErrorNumber InternalFailure = 1001;
}  // namespace error

}  // namespace tolvarn

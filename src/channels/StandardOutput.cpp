/*
 * Three ways of writing text to a handle, which differ in what a failed write means:
 * writeStandardOutput ignores it, writeToHandle reports it as false, and writeAnswer raises an
 * error. The last two go on after a partial write with the bytes still left.
 */
#include "channels/StandardOutput.h"

#include <algorithm>
#include <cstdint>

#include "dos/DosText.h"
#include "errors/RaiseError.h"
#include "errors/SystemFailure.h"

namespace tolvarn {

void writeStandardOutput(dos::FileSystem& files, std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    (void)files.write(dos::StandardOutput, std::span<const std::uint8_t>(&byte, 1));
  }
}

bool writeToHandle(dos::FileSystem& files, dos::Handle handle, std::string_view text) {
  std::span<const std::uint8_t> bytes = dos::bytesOf(text);
  while (!bytes.empty()) {
    const dos::Result<std::size_t> stored = files.write(handle, bytes);
    // A write that stores nothing counts as a failure, since trying again with the same bytes
    // could loop forever.
    if (!stored.ok() || stored.value() == 0) return false;
    bytes = bytes.subspan(std::min(stored.value(), bytes.size()));
  }
  return true;
}

void writeAnswer(dos::FileSystem& files, std::string_view text) {
  const dos::Result<dos::DeviceInfo> info = files.deviceInfo(dos::StandardOutput);
  // When the query itself fails, the handle is treated as a file, which decides the errors raised
  // below.
  const bool device = info.ok() && info.value().characterDevice;
  std::span<const std::uint8_t> bytes = dos::bytesOf(text);
  while (!bytes.empty()) {
    const dos::Result<std::size_t> stored = files.write(dos::StandardOutput, bytes);
    // The reader has gone ("| head"): what it did not want is not owed.
    if (!stored.ok() && stored.error().extended == dos::code::BrokenPipe) return;
    if (!stored.ok()) {
      raiseSystemFailure(device ? SystemCall::DeviceTransfer : SystemCall::FileTransfer,
                         stored.error(), true);
    }
    if (stored.value() == 0) RaiseError(device ? error::DeviceIoError : error::DiskFull);
    // The smaller value keeps subspan within its range even if a larger count is reported.
    bytes = bytes.subspan(std::min(stored.value(), bytes.size()));
  }
}

}  // namespace tolvarn

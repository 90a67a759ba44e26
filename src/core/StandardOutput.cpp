/*
 * Writes text to DOS handles: writeStandardOutput sends single bytes and ignores failures, while
 * writeToHandle repeats after partial writes and reports whether everything was stored.
 */
#include "core/StandardOutput.h"

#include <algorithm>
#include <cstdint>

#include "dos/DosText.h"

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
    // Zero bytes stored counts as failure; otherwise a full disk would keep the loop running
    // forever.
    if (!stored.ok() || stored.value() == 0) return false;
    bytes = bytes.subspan(std::min(stored.value(), bytes.size()));
  }
  return true;
}

}  // namespace tolvarn

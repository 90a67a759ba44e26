/*
 * Writes text one byte at a time and ignores each result, so a reported failure does not stop
 * later bytes.
 */
#include "run/StandardOutput.h"

#include <cstdint>

namespace tolvarn {

void writeStandardOutput(dos::FileSystem& files, std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    (void)files.write(dos::StandardOutput, std::span<const std::uint8_t>(&byte, 1));
  }
}

}  // namespace tolvarn

/*
 * Gathers a handle's bytes in blocks of up to 4096 until a read gives none.
 */
#include "operator/ReadToEnd.h"

#include <array>
#include <cstdint>

namespace tolvarn {

dos::Result<std::string> readToEnd(dos::FileSystem& files, dos::Handle handle) {
  std::string bytes;
  std::array<std::uint8_t, 4096> block{};
  for (;;) {
    const dos::Result<std::size_t> got = files.read(handle, block);
    if (!got.ok()) return got.error();
    // A block only partly filled does not end the loop.
    if (got.value() == 0) return bytes;
    bytes.append(reinterpret_cast<const char*>(block.data()), got.value());
  }
}

}  // namespace tolvarn

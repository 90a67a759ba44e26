/*
 * Matches a file's first bytes against a table of magic numbers and gives back the format's name
 * and the tool that unpacks it, or nothing when no entry fits.
 */
#include "summary/Compression.h"

#include <array>

namespace tolvarn {

namespace {

struct Magic {
  std::string_view bytes;
  Compression compression;
};

// The formats' own magic numbers; bzip2's "BZh" and its block size digit.
const std::array<Magic, 4> Magics{{
    {std::string_view("\x1f\x8b", 2), {"gzip", "zcat"}},
    {std::string_view("\xfd"
                      "7zXZ\0",
                      6),
     {"xz", "xzcat"}},
    {std::string_view("\x28\xb5\x2f\xfd", 4), {"zstd", "zstdcat"}},
    {std::string_view("BZh", 3), {"bzip2", "bzcat"}},
}};

bool isBzip2BlockSize(std::span<const std::uint8_t> start) {
  return start.size() > 3 && start[3] >= '1' && start[3] <= '9';
}

}  // namespace

std::optional<Compression> compressionOf(std::span<const std::uint8_t> start) {
  const std::string_view text(reinterpret_cast<const char*>(start.data()), start.size());
  for (const Magic& magic : Magics) {
    if (!text.starts_with(magic.bytes)) continue;
    // Three letters could also open a plain text, so the digit after them must agree: BZh9 passes,
    // BZh0 and a bare BZh do not.
    if (magic.compression.format == "bzip2" && !isBzip2BlockSize(start)) continue;
    return magic.compression;
  }
  return std::nullopt;
}

}  // namespace tolvarn

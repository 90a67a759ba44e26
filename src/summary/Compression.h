#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tolvarn {

// A compressed file, known by its first bytes: the log's rotation compresses
// the old logs, and no library beyond the standard one reads them here.
struct Compression {
  std::string_view format;  // "gzip"
  std::string_view reader;  // the tool that writes it out decompressed: "zcat"
};

// The bytes of a file's start that tell every format below.
constexpr std::size_t CompressionMagicLength = 6;

// The compression whose magic `start` begins with (gzip, xz, zstd, bzip2), or
// nothing. A start shorter than a magic is none.
std::optional<Compression> compressionOf(std::span<const std::uint8_t> start);

// Raised by the reading of a log that is compressed: summed up, it would read
// as a log without a line the program wrote.
struct CompressedLog {
  Compression compression;
};

}  // namespace tolvarn

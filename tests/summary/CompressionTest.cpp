// A compressed log is known by its first bytes, and only by whole magics: a
// log that begins with a magic's first letters, or is shorter than one, is
// a log.

#include <gtest/gtest.h>

#include <string>

#include "summary/Compression.h"

namespace tolvarn {
namespace {

// With a null format the test expects no compression at all and never looks at the reader.
struct StartCase {
  const char* name;
  std::string start;
  const char* format;  // nullptr: none
  const char* reader;
};

class FileStarts : public ::testing::TestWithParam<StartCase> {};

TEST_P(FileStarts, TellTheirCompression) {
  const std::string& start = GetParam().start;
  // The span takes the string's own length, so zero bytes inside a start reach compressionOf.
  const std::optional<Compression> compression = compressionOf(
      std::span(reinterpret_cast<const std::uint8_t*>(start.data()), start.size()));
  if (GetParam().format == nullptr) {
    EXPECT_FALSE(compression.has_value());
    return;
  }
  ASSERT_TRUE(compression.has_value());
  EXPECT_EQ(std::string(compression->format), GetParam().format);
  EXPECT_EQ(std::string(compression->reader), GetParam().reader);
}

// Starts that hold a zero byte are built with an explicit length, as a plain literal would end at
// the first zero. The xz literal is split after its first byte because the 7 would otherwise be
// read as one more hex digit. The near misses lie one step from a magic: five of xz's six bytes,
// or BZh followed by 0 or a blank instead of 1 to 9.
const StartCase StartCases[] = {
    {"Gzip", std::string("\x1f\x8b\x08\x00\x00\x00", 6), "gzip", "zcat"},
    {"GzipMagicAlone", std::string("\x1f\x8b", 2), "gzip", "zcat"},
    {"Xz", std::string("\xfd" "7zXZ\0", 6), "xz", "xzcat"},
    {"Zstd", std::string("\x28\xb5\x2f\xfd\x24\x00", 6), "zstd", "zstdcat"},
    {"Bzip2", "BZh91AY", "bzip2", "bzcat"},
    {"Bzip2SmallestBlocks", "BZh1", "bzip2", "bzcat"},
    {"Empty", "", nullptr, nullptr},
    {"GzipFirstByteAlone", "\x1f", nullptr, nullptr},
    {"XzWithoutItsZero", "\xfd" "7zXZ", nullptr, nullptr},
    {"XzWithAnotherLastByte", "\xfd" "7zXZ!", nullptr, nullptr},
    {"ZstdCut", "\x28\xb5\x2f", nullptr, nullptr},
    {"Bzip2WithoutABlockSize", "BZh", nullptr, nullptr},
    {"Bzip2WithBlockSizeZero", "BZh0", nullptr, nullptr},
    {"TextBeginningAsBzip2", "BZh is no header", nullptr, nullptr},
    {"Header", "**** TOLVARN LOG Created on 12-20-2026 at 08:00:01 ****", nullptr, nullptr},
    {"Entry", "Fax received at 08:05:10", nullptr, nullptr},
};

// GoogleTest builds the test names from these, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Summary, FileStarts, ::testing::ValuesIn(StartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarn

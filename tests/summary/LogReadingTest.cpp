// A log read to its end in blocks: where its lines end (LF, CR LF, CR
// alone), a torn last line, a line across the blocks and one far longer
// than any the program writes, a file that hands its bytes over a few at a
// time as a pipe does, a compressed one refused before a line counts, and a
// failed read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "errors/RaiseError.h"
#include "summary/Compression.h"
#include "summary/LogReading.h"
#include "support/Forwarding.h"
#include "support/MemoryFileSystem.h"

namespace tolvarn {
namespace {

// Each read hands over at most `most` bytes, as a pipe may.
class Trickle final : public test::ForwardingFileSystem {
 public:
  Trickle(dos::FileSystem& inner, std::size_t most) : ForwardingFileSystem(inner), most_(most) {}
  dos::Result<std::size_t> read(dos::Handle handle, std::span<std::uint8_t> buffer) override {
    return inner_.read(handle, buffer.first(std::min(buffer.size(), most_)));
  }

 private:
  std::size_t most_;
};

const std::string Forwarded = "Fax received at 08:05:10 on 12-20-2026 from 1 was forwarded";
const std::string Held = "Fax received at 08:05:11 on 12-20-2026 from 2 was not forwarded";

// The tally of `bytes` as one file; reads of at most `most` bytes.
LogTally tallyOf(const std::string& bytes, std::size_t most = SIZE_MAX) {
  test::MemoryFileSystem memory;
  memory.put("C:\\TOLVARN.LOG", bytes);
  Trickle files(memory, most);
  const dos::Handle handle =
      files.open("C:\\TOLVARN.LOG", dos::Access::Read, dos::Sharing::DenyNone).value();
  LogTally tally(SummaryRequest{});
  tally.beginSource("TOLVARN.LOG");
  readLog(files, handle, tally);
  tally.endSource();
  return tally;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::uint64_t forwarded;
  std::uint64_t held;
  std::uint64_t unknown;
  std::uint64_t firstUnknownLine;  // 0: none
};

class LogBytes : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LogBytes, SplitIntoTheirLines) {
  // Whole, and a byte at a time: the lines are the same.
  for (const std::size_t most : {SIZE_MAX, std::size_t{1}, std::size_t{5}}) {
    const LogTally tally = tallyOf(GetParam().bytes, most);
    EXPECT_EQ(tally.forwarded, GetParam().forwarded) << "reads of " << most;
    EXPECT_EQ(tally.held, GetParam().held) << "reads of " << most;
    EXPECT_EQ(tally.unknownLines, GetParam().unknown) << "reads of " << most;
    EXPECT_EQ(tally.firstUnknownLine, GetParam().firstUnknownLine) << "reads of " << most;
  }
}

const ReadCase ReadCases[] = {
    {"CrLf", Forwarded + "\r\n" + Held + "\r\n", 1, 1, 0, 0},
    {"LfAlone", Forwarded + "\n" + Held + "\n", 1, 1, 0, 0},
    // A CR alone ends no line: the two entries are one line of neither.
    {"CrAlone", Forwarded + "\r" + Held + "\r\n", 0, 0, 1, 1},
    // Of two CRs before the LF, one goes with the line end.
    {"TwoCrs", Forwarded + "\r\r\n" + Held + "\r\n", 0, 1, 1, 1},
    // A last line without its line end counts as a line.
    {"LastLineWithoutItsLineEnd", Forwarded + "\r\n" + Held, 1, 1, 0, 0},
    {"LastLineWithItsCrAlone", Forwarded + "\r\n" + Held + "\r", 1, 1, 0, 0},
    // Torn where the disk filled: not understood, and named.
    {"TornLastLine", Forwarded + "\r\nFax received at 10:00:00 on 12-0", 1, 0, 1, 2},
    {"EmptyLines", "\r\n\r\n" + Forwarded + "\r\n", 1, 0, 2, 1},
    {"Empty", "", 0, 0, 0, 0},
    // Zeros where a power cut left a block of them.
    {"ZerosBetweenLines", Forwarded + "\r\n" + std::string(600, '\0') + "\r\n" + Held + "\r\n", 1,
     1, 1, 2},
    {"ZerosWithoutALineEnd", Forwarded + "\r\n" + std::string(600, '\0') + Held + "\r\n", 1, 0, 1,
     2},
    {"EndOfFileByteAfterTheLastLine", Forwarded + "\r\n\x1a", 1, 0, 1, 2},
};

INSTANTIATE_TEST_SUITE_P(Summary, LogBytes, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A log longer than the reader's block of a megabyte, an entry across its
// end, and a line across the next one, longer than the start of a line
// that is kept. (Small enough for the DOS build's memory.)
TEST(LogReading, LinesAcrossBlocksAndFarTooLongOnes) {
  std::string log;
  log.reserve(2300u << 10);
  while (log.size() < (1900u << 10)) log += Forwarded + "\r\n";
  const std::uint64_t entries = log.size() / (Forwarded.size() + 2);
  log += std::string(300u << 10, 'x') + "\r\n" + Held + "\r\n";
  const LogTally tally = tallyOf(log);
  EXPECT_EQ(tally.forwarded, entries);
  EXPECT_EQ(tally.held, 1u);
  EXPECT_EQ(tally.unknownLines, 1u);
  EXPECT_EQ(tally.firstUnknownLine, entries + 1);
}

struct CompressedCase {
  const char* name;
  std::string start;
  const char* format;
};

class CompressedStarts : public ::testing::TestWithParam<CompressedCase> {};

// Refused before a line counts, also when the start comes a byte at a time.
TEST_P(CompressedStarts, AreRefusedBeforeALineCounts) {
  for (const std::size_t most : {SIZE_MAX, std::size_t{1}}) {
    test::MemoryFileSystem memory;
    memory.put("C:\\TOLVARN.LOG", GetParam().start + "\n" + Forwarded + "\r\n");
    Trickle files(memory, most);
    const dos::Handle handle =
        files.open("C:\\TOLVARN.LOG", dos::Access::Read, dos::Sharing::DenyNone).value();
    LogTally tally(SummaryRequest{});
    tally.beginSource("TOLVARN.LOG.2.gz");
    std::string refused;
    try {
      readLog(files, handle, tally);
    } catch (const CompressedLog& compressed) {
      refused = compressed.compression.format;
    }
    EXPECT_EQ(refused, GetParam().format) << "reads of " << most;
    EXPECT_EQ(tally.forwarded, 0u);
    EXPECT_EQ(tally.unknownLines, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Summary, CompressedStarts,
    ::testing::Values(CompressedCase{"Gzip", std::string("\x1f\x8b\x08", 3), "gzip"},
                      CompressedCase{"Xz", std::string("\xfd" "7zXZ\0", 6), "xz"},
                      CompressedCase{"Zstd", "\x28\xb5\x2f\xfd", "zstd"},
                      CompressedCase{"Bzip2", "BZh9", "bzip2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file shorter than every magic is read as a log.
TEST(LogReading, AFileShorterThanAMagicIsALog) {
  const LogTally tally = tallyOf("BZ");
  EXPECT_EQ(tally.unknownLines, 1u);
}

// A read that fails raises, as a run's reads do.
class FailingRead final : public test::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  dos::Result<std::size_t> read(dos::Handle, std::span<std::uint8_t>) override {
    return dos::Error::of(dos::code::AccessDenied);
  }
};

TEST(LogReading, AFailedReadRaises) {
  test::MemoryFileSystem memory;
  memory.put("C:\\TOLVARN.LOG", Forwarded + "\r\n");
  FailingRead files(memory);
  const dos::Handle handle =
      files.open("C:\\TOLVARN.LOG", dos::Access::Read, dos::Sharing::DenyNone).value();
  LogTally tally(SummaryRequest{});
  bool raised = false;
  try {
    readLog(files, handle, tally);
  } catch (const RaisedError&) {
    raised = true;
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(tally.forwarded, 0u);
}

}  // namespace
}  // namespace tolvarn

#include "summary/LogReading.h"

#include <cstring>
#include <memory>
#include <string>

#include "errors/SystemFailure.h"
#include "summary/Compression.h"

namespace tolvarn {

namespace {

constexpr std::size_t BlockSize = 1 << 20;
// No line of the log comes near this; of a longer one only its start is
// kept, which is enough to tell that it is none, so a file without line
// ends costs no more memory than one with them.
constexpr std::size_t MaxKeptLine = 64 * 1024;

void addLine(LogTally& tally, std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  tally.addLine(line);
}

void keep(std::string& carried, const char* from, std::size_t count) {
  carried.append(from, std::min(count, MaxKeptLine - std::min(MaxKeptLine, carried.size())));
}

}  // namespace

void readLog(dos::FileSystem& files, dos::Handle handle, LogTally& tally) {
  const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[BlockSize]);
  const auto readInto = [&](std::size_t at) {
    const dos::Result<std::size_t> got =
        files.read(handle, std::span(block.get() + at, BlockSize - at));
    if (!got.ok()) raiseSystemFailure(SystemCall::FileTransfer, got.error(), true);
    return std::min(got.value(), BlockSize - at);
  };
  // The start whole before anything counts: a pipe may hand it over in parts.
  std::size_t filled = 0;
  for (std::size_t got = 1; got != 0 && filled < CompressionMagicLength;) {
    got = readInto(filled);
    filled += got;
  }
  if (const std::optional<Compression> compression =
          compressionOf(std::span(block.get(), filled))) {
    throw CompressedLog{*compression};
  }
  std::string carried;  // the start of a line that the next block ends
  bool carrying = false;
  while (filled != 0) {
    const char* next = reinterpret_cast<const char*>(block.get());
    const char* const end = next + filled;
    while (next < end) {
      const auto* lineEnd = static_cast<const char*>(std::memchr(next, '\n', end - next));
      if (lineEnd == nullptr) {
        keep(carried, next, end - next);
        carrying = true;
        break;
      }
      if (carrying) {
        keep(carried, next, lineEnd - next);
        addLine(tally, carried);
        carried.clear();
        carrying = false;
      } else {
        addLine(tally, std::string_view(next, lineEnd - next));
      }
      next = lineEnd + 1;
    }
    filled = readInto(0);
  }
  if (carrying) addLine(tally, carried);
}

}  // namespace tolvarn

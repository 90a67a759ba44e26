#include "list/ListLayout.h"

#include <algorithm>
#include <array>

#include "dos/DosText.h"
#include "errors/Attempt.h"
#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "input/NumberList.h"
#include "input/ReadPosition.h"
#include "list/TextOnChannel.h"

namespace tolvarn {

namespace {

std::uint64_t positionOf(ChannelTable& channels) {
  const std::optional<std::uint64_t> position = readPosition(channels, NumberListChannel);
  if (!position) RaiseError(error::BadFileMode);
  return *position;
}

// The file's first `count` bytes, and its size.
std::string bytesOf(ChannelTable& channels, std::uint64_t count, std::uint64_t& size) {
  const Channel& open = *channels.find(NumberListChannel);
  dos::FileSystem& files = channels.files();
  const dos::Result<std::uint64_t> end = files.seek(open.handle, dos::SeekFrom::End, 0);
  if (!end.ok() || !files.seek(open.handle, dos::SeekFrom::Start, 0).ok())
    RaiseError(error::PathFileAccessError);
  size = end.value();
  std::string bytes;
  std::array<std::uint8_t, 4096> block{};
  while (bytes.size() < count) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), count - bytes.size()));
    const dos::Result<std::size_t> got =
        files.read(open.handle, std::span<std::uint8_t>(block.data(), want));
    if (!got.ok()) RaiseError(error::PathFileAccessError);
    if (got.value() == 0) break;
    bytes.append(reinterpret_cast<const char*>(block.data()), got.value());
  }
  return bytes;
}

std::size_t dataEnd(const std::string& bytes) {
  const std::size_t end = bytes.find(static_cast<char>(dos::EndOfFileByte));
  return end == std::string::npos ? bytes.size() : end;
}

}  // namespace

ListLayout emptyListLayout() {
  ListLayout layout;
  layout.bytes = "EOF" + std::string(dos::LineEnd);
  layout.items.push_back({"EOF", 0, layout.bytes.size()});
  layout.size = layout.bytes.size();
  layout.marker = 0;
  return layout;
}

ListLayout listLayout(ChannelTable& channels) {
  ListLayout layout;
  std::string item;
  std::string* const target[] = {&item};
  while (!layout.marker && layout.items.size() < MaxNumberListItems) {
    const std::uint64_t start = positionOf(channels);
    const std::optional<ErrorNumber> failed =
        failureOf([&] { readItems(channels, NumberListChannel, target); });
    if (failed == error::InputPastEndOfFile) break;
    if (failed) RaiseError(*failed);
    layout.items.push_back({item, start, positionOf(channels)});
    if (isEndMarker(item)) layout.marker = layout.items.size() - 1;
  }
  // What lies behind the last item read is no change's: it is copied as it is.
  layout.bytes = bytesOf(channels, layout.items.empty() ? 0 : layout.items.back().end, layout.size);
  return layout;
}

ListLayout listLayoutOfText(ChannelTable& channels, dos::HostAccess& host,
                            const std::string& bytes) {
  ListLayout layout;
  withTextOnListChannel(channels, host, bytes, [&] { layout = listLayout(channels); });
  return layout;
}

bool withoutCarriageReturns(const std::string& bytes) {
  const std::size_t end = dataEnd(bytes);
  return bytes.find('\r') >= end && bytes.find('\n') < end;
}

std::string withCarriageReturns(const std::string& bytes) {
  const std::size_t end = dataEnd(bytes);
  std::string converted;
  for (std::size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n') converted += '\r';
    converted += bytes[i];
  }
  return converted + bytes.substr(end);
}

}  // namespace tolvarn

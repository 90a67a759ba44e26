// Writing to a channel through its buffer, and closing it.

#include <algorithm>
#include <optional>

#include "dos/DosText.h"
#include "errors/RaiseError.h"
#include "errors/SystemFailure.h"
#include "output/TextWrite.h"

namespace tolvarn {

namespace {

// Picks the call a failure is reported as: systemFailureNumber and raiseSystemFailure get it
// beside the system's error, so trouble on a character device is told apart from trouble on a
// file.
SystemCall transferCall(const Channel& channel) {
  return channel.characterDevice ? SystemCall::DeviceTransfer : SystemCall::FileTransfer;
}

// How a store failed. With shortWrite set, some bytes may already be out and storeOrRaise closes
// the channel; without it the cut or the write itself was refused.
struct StoreFailure {
  ErrorNumber number;
  bool shortWrite;
};

// The console may store one byte less than it was given without failing.
bool acceptedShortWrite(ChannelTable& channels, const Channel& channel, std::size_t stored,
                        std::size_t given) {
  // With 10 bytes given, 9 stored goes on to the console question and 8 is refused here, without
  // asking the system.
  if (!channel.characterDevice || stored + 1 != given) return false;
  const dos::Result<dos::DeviceInfo> info = channels.files().deviceInfo(channel.handle);
  return info.ok() && info.value().consoleOutput;
}

// One system write, preceded by the cut that an output channel still owes.
std::optional<StoreFailure> store(ChannelTable& channels, Channel& channel,
                                  std::span<const std::uint8_t> bytes) {
  dos::FileSystem& files = channels.files();
  // The cut comes before the test for empty bytes, so an output channel closed without any text
  // still has its old contents cut off. The flag is cleared only after the cut succeeds; a refused
  // cut is tried again by the next store.
  if (channel.cutPending) {
    const dos::Result<void> cut = files.truncate(channel.handle);
    if (!cut.ok()) {
      return StoreFailure{
          systemFailureNumber(transferCall(channel), cut.error(), channels.extendedError()), false};
    }
    channel.cutPending = false;
  }
  if (bytes.empty()) return std::nullopt;

  const dos::Result<std::size_t> stored = files.write(channel.handle, bytes);
  if (!stored.ok()) {
    return StoreFailure{
        systemFailureNumber(transferCall(channel), stored.error(), channels.extendedError()),
        false};
  }
  if (stored.value() < bytes.size() &&
      !acceptedShortWrite(channels, channel, stored.value(), bytes.size())) {
    return StoreFailure{channel.characterDevice ? error::DeviceIoError : error::DiskFull, true};
  }
  return std::nullopt;
}

// What fitted stays; the channel is gone before the number is raised.
[[noreturn]] void closeFreeAndRaise(ChannelTable& channels, Channel& channel, ErrorNumber number) {
  (void)channels.files().close(channel.handle);
  channels.release(channel.number);
  RaiseError(number);
}

// A refused write leaves the channel open; a short one closes it.
void storeOrRaise(ChannelTable& channels, Channel& channel, std::span<const std::uint8_t> bytes) {
  const std::optional<StoreFailure> failure = store(channels, channel, bytes);
  if (!failure) return;
  if (failure->shortWrite) closeFreeAndRaise(channels, channel, failure->number);
  RaiseError(failure->number);
}

// The count is reset only after the store succeeded. After a refused write the bytes stay in the
// buffer, and the next write or the close tries them again.
void writeBuffer(ChannelTable& channels, Channel& channel) {
  storeOrRaise(channels, channel, std::span(channel.buffer).first(channel.count));
  channel.count = 0;
}

void put(ChannelTable& channels, Channel& channel, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // When an earlier write was refused, the buffer may still be full: then nothing is taken, and
    // the test below writes the buffer out before any new byte goes in.
    const std::size_t taken = std::min(ChannelBufferSize - channel.count, bytes.size());
    std::copy_n(bytes.begin(), taken, channel.buffer.begin() + channel.count);
    channel.count += taken;
    bytes = bytes.subspan(taken);
    if (channel.count == ChannelBufferSize) {
      writeBuffer(channels, channel);
      // The buffer has just been emptied, so the rest can go straight to the system without
      // overtaking earlier bytes. From an empty buffer of size B, a text of 2B + 5 bytes is sent
      // as B through the buffer and B + 5 directly.
      if (bytes.size() >= ChannelBufferSize) {
        storeOrRaise(channels, channel, bytes);
        return;
      }
    }
  }
}
void putText(ChannelTable& channels, Channel& channel, std::string_view text) {
  if (!channel.characterDevice) {
    put(channels, channel, dos::bytesOf(text));
    return;
  }
  // A device would take an end-of-file byte as the end of the text.
  std::size_t start = 0;
  // The pieces between the marks are put and the marks dropped: for AB, mark, CD the mark is found
  // at 2, AB is put, and the search goes on at 3 with CD.
  while (start < text.size()) {
    std::size_t mark = text.find(static_cast<char>(dos::EndOfFileByte), start);
    if (mark == text.npos) mark = text.size();
    put(channels, channel, dos::bytesOf(text.substr(start, mark - start)));
    start = mark + 1;
  }
}

}  // namespace

void writeItems(ChannelTable& channels, int number, std::span<const std::string_view> items,
                bool lineEnd) {
  // The range is checked before the lookup, so a number outside 1 to MaxChannel ends in the same
  // error as a channel that is not open.
  Channel* channel = number >= 1 && number <= MaxChannel ? channels.find(number) : nullptr;
  if (channel == nullptr) RaiseError(error::BadFileNameOrNumber);
  if (channel->mode == ChannelMode::Input) RaiseError(error::BadFileMode);

  for (std::string_view item : items) putText(channels, *channel, item);
  if (lineEnd) putText(channels, *channel, dos::LineEnd);
  // A device gets the whole statement at once, not when a buffer fills.
  if (channel->characterDevice && channel->count > 0) writeBuffer(channels, *channel);
}

void closeChannel(ChannelTable& channels, int number) {
  Channel* channel = channels.find(number);
  if (channel == nullptr) return;

  // Calls store directly and not storeOrRaise, because here a refused write closes the channel
  // too. The call is made even with an empty buffer, for the sake of a pending cut.
  if (channel->mode != ChannelMode::Input) {
    const std::optional<StoreFailure> failure =
        store(channels, *channel, std::span(channel->buffer).first(channel->count));
    if (failure) closeFreeAndRaise(channels, *channel, failure->number);
    channel->count = 0;
  }

  // Taken before the release, since the channel must not be used after it. The number is released
  // even when the close fails, and only then is the failure raised.
  const SystemCall call = transferCall(*channel);
  const dos::Result<void> closed = channels.files().close(channel->handle);
  channels.release(number);
  if (!closed.ok()) raiseSystemFailure(call, closed.error(), channels.extendedError());
}

void closeAll(ChannelTable& channels) {
  // Each close releases its channel, whether it fails or not.
  while (const std::optional<int> number = channels.lowestOpen()) closeChannel(channels, *number);
}

}  // namespace tolvarn

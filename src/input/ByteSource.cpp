#include "input/ByteSource.h"

#include <algorithm>
#include <span>

#include "core/SystemFailure.h"
#include "dos/DosText.h"

namespace tolvarn {

int ByteSource::peek() {
  for (;;) {
    if (!channel_.dataMayRemain) return End;
    if (channel_.position == channel_.count) {
      refill();
      continue;
    }
    const std::uint8_t byte = channel_.buffer[channel_.position];
    if (byte == 0) {
      ++channel_.position;
      continue;
    }
    if (byte == dos::EndOfFileByte && !channel_.characterDevice) {
      channel_.dataMayRemain = false;
      return End;
    }
    return byte;
  }
}

void ByteSource::refill() {
  // A device gives what is there byte by byte, so a read never waits for more.
  const std::size_t wanted = channel_.characterDevice ? 1 : ChannelBufferSize;
  auto result = channels_.files().read(channel_.handle, std::span(channel_.buffer.data(), wanted));
  if (!result.ok()) {
    raiseSystemFailure(
        channel_.characterDevice ? SystemCall::DeviceTransfer : SystemCall::FileTransfer,
        result.error(), channels_.extendedError());
  }
  channel_.position = 0;
  channel_.count = std::min(result.value(), wanted);
  if (channel_.count == 0) channel_.dataMayRemain = false;
}

}  // namespace tolvarn

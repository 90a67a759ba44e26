#include "input/ByteSource.h"

#include <algorithm>
#include <span>

#include "dos/DosText.h"
#include "errors/SystemFailure.h"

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

std::string_view ByteSource::takeRun(const StopBytes& stops) {
  if (peek() == End) return {};
  const std::uint8_t* const buffer = channel_.buffer.data();
  std::size_t end = channel_.position;
  while (end < channel_.count) {
    const std::uint8_t byte = buffer[end];
    // A device's end-of-file byte is just a byte.
    if (stops[byte] && !(byte == dos::EndOfFileByte && channel_.characterDevice)) break;
    ++end;
  }
  const std::string_view run(reinterpret_cast<const char*>(buffer) + channel_.position,
                             end - channel_.position);
  channel_.position = end;
  return run;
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

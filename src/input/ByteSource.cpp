#include "input/ByteSource.h"

#include <algorithm>
#include <bit>
#include <span>

#include "dos/DosText.h"
#include "errors/SystemFailure.h"

namespace tolvarn {

int ByteSource::peekSlowly() {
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
  for (;;) {
    while (end < channel_.count && !stops[buffer[end]]) ++end;
    // A device's end-of-file byte is just a byte.
    if (end == channel_.count || buffer[end] != dos::EndOfFileByte || !channel_.characterDevice) {
      break;
    }
    ++end;
  }
  const std::string_view run(reinterpret_cast<const char*>(buffer) + channel_.position,
                             end - channel_.position);
  channel_.position = end;
  return run;
}

void ByteSource::refill() {
  channel_.position = 0;
  channel_.count = 0;
  if (channel_.readLimit != 0 && channel_.bytesRead >= channel_.readLimit) {
    channel_.limitReached = true;
    channel_.dataMayRemain = false;
    return;
  }
  channels_.beforeRead();
  // A device gives what is there byte by byte, so a read never waits for more.
  const std::size_t wanted = channel_.characterDevice ? 1 : ChannelBufferSize;
  auto result = channels_.files().read(channel_.handle, std::span(channel_.buffer.data(), wanted));
  if (!result.ok()) {
    // A break ends a read that waits: it is the break, not a failure.
    channels_.beforeRead();
    raiseSystemFailure(
        channel_.characterDevice ? SystemCall::DeviceTransfer : SystemCall::FileTransfer,
        result.error(), channels_.extendedError());
  }
  channel_.count = std::min(result.value(), wanted);
  channel_.bytesRead += channel_.count;
  if (channel_.count == 0) channel_.dataMayRemain = false;
  // A whole buffer of NULs may be a hole, which reads as NULs for as long as
  // it is: passed over as NULs are, it is skipped rather than read. NULs
  // that are data are asked about ever more rarely (after 1, 2, 4, ...
  // such buffers), and where the host cannot tell, the reads just go on.
  const auto filled = std::span(channel_.buffer.data(), channel_.count);
  const bool allNul = channel_.count == wanted && std::all_of(filled.begin(), filled.end(),
                                                              [](std::uint8_t b) { return b == 0; });
  channel_.nulBuffers = allNul ? channel_.nulBuffers + 1 : 0;
  if (!channel_.characterDevice && allNul && std::has_single_bit(channel_.nulBuffers)) {
    (void)channels_.files().skipHole(channel_.handle);
  }
}

}  // namespace tolvarn

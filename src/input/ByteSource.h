#pragma once

#include <array>
#include <string_view>

#include "channels/ChannelTable.h"
#include "dos/DosText.h"

namespace tolvarn {

// The bytes that end a run of ordinary bytes, as a table by byte value: the
// given ones, and the NUL and end-of-file bytes that the source itself treats.
using StopBytes = std::array<bool, 256>;
constexpr StopBytes stopBytes(std::string_view stops) {
  StopBytes table{};
  table[0] = true;
  table[dos::EndOfFileByte] = true;
  for (char c : stops) table[static_cast<unsigned char>(c)] = true;
  return table;
}

// The bytes of an input channel as items see them: from the channel's buffer,
// refilled by one system read when empty (of 512 bytes from a file, of one
// byte from a device), with NULs passed over and Ctrl-Z ending a file's data.
class ByteSource {
 public:
  static constexpr int End = -1;

  ByteSource(ChannelTable& channels, Channel& channel) : channels_(channels), channel_(channel) {}

  // The next byte without taking it, or End once the end of the data was met.
  // Raises 70 or 75 when a file's read fails, 57 when a device's does.
  int peek() {
    // An ordinary byte in the buffer is most of what is asked for.
    if (channel_.dataMayRemain && channel_.position < channel_.count) {
      const std::uint8_t byte = channel_.buffer[channel_.position];
      if (byte != 0 && byte != dos::EndOfFileByte) return byte;
    }
    return peekSlowly();
  }
  // Takes the byte that peek() just returned.
  void take() { ++channel_.position; }
  // Takes the bytes from here on, as far as the buffer holds them, that
  // peek() would return one by one and that are none of `stops`; empty at
  // the end of the data or before a stop. Valid until the next call.
  std::string_view takeRun(const StopBytes& stops);
  // The next byte as it stands in the buffer, without reading or passing
  // over anything; End when the buffer holds no more.
  int buffered() const {
    if (!channel_.dataMayRemain || channel_.position == channel_.count) return End;
    return channel_.buffer[channel_.position];
  }

 private:
  int peekSlowly();
  void refill();

  ChannelTable& channels_;
  Channel& channel_;
};

}  // namespace tolvarn

#pragma once

#include "core/ChannelTable.h"

namespace tolvarn {

// The bytes of an input channel as items see them: from the channel's buffer,
// refilled by one system read when empty (of 512 bytes from a file, of one
// byte from a device), with NULs passed over and Ctrl-Z ending a file's data.
class ByteSource {
 public:
  static constexpr int End = -1;

  ByteSource(ChannelTable& channels, Channel& channel) : channels_(channels), channel_(channel) {}

  // The next byte without taking it, or End once the end of the data was met.
  // Raises 70 or 75 when a file's read fails, 57 when a device's does.
  int peek();
  // Takes the byte that peek() just returned.
  void take() { ++channel_.position; }

 private:
  void refill();

  ChannelTable& channels_;
  Channel& channel_;
};

}  // namespace tolvarn

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "channels/ChannelTable.h"
#include "input/ByteSource.h"

namespace tolvarn {

// Opens an existing file (or a readable device) for reading on a channel.
void openInput(ChannelTable& channels, std::string_view name, int channel, InputMode mode);

// The items of an input channel one after another, with the channel looked up
// once: for a reader of many, read as readItems reads them.
class ItemSequence {
 public:
  // Raises 52 when no channel of that number is open, 62 when it is not open
  // for input.
  ItemSequence(ChannelTable& channels, int channel);
  // Raises as readItems does.
  std::string next();

 private:
  ByteSource bytes_;
};

// Reads one item into each target in turn; each target is filled the moment
// its item is complete, so a failure leaves the earlier ones delivered.
void readItems(ChannelTable& channels, int channel, std::span<std::string* const> targets);

}  // namespace tolvarn

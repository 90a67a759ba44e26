#pragma once

#include <span>
#include <string>
#include <string_view>

#include "channels/ChannelTable.h"

namespace tolvarn {

constexpr std::size_t MaxItemLength = 32766;

// Opens an existing file (or a readable device) for reading on a channel.
void openInput(ChannelTable& channels, std::string_view name, int channel, InputMode mode);

// Reads one item into each target in turn; each target is filled the moment
// its item is complete, so a failure leaves the earlier ones delivered.
void readItems(ChannelTable& channels, int channel, std::span<std::string* const> targets);

}  // namespace tolvarn

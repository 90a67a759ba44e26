#pragma once

#include <span>
#include <string_view>

#include "channels/ChannelTable.h"

namespace tolvarn {

// One write statement to a writing channel.
void writeItems(ChannelTable& channels, int channel, std::span<const std::string_view> items,
                bool lineEnd);
// Writes out a writing channel's buffer and closes it; a closed number is
// passed over.
void closeChannel(ChannelTable& channels, int channel);
void closeAll(ChannelTable& channels);

}  // namespace tolvarn

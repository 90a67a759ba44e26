#pragma once

#include <span>
#include <string_view>

#include "channels/ChannelTable.h"

namespace tolvarn {

void openOutput(ChannelTable& channels, std::string_view name, int channel);
// openOutput for a file that does not exist yet: false, and nothing opened,
// when it exists by the time of the creation (another run made it meanwhile).
bool openNewOutput(ChannelTable& channels, std::string_view name, int channel);
void openAppend(ChannelTable& channels, std::string_view name, int channel);
// One write statement to a writing channel.
void writeItems(ChannelTable& channels, int channel, std::span<const std::string_view> items,
                bool lineEnd);
// Writes out a writing channel's buffer and closes it; a closed number is
// passed over.
void closeChannel(ChannelTable& channels, int channel);
void closeAll(ChannelTable& channels);

}  // namespace tolvarn

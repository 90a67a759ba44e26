#pragma once

#include <string_view>

#include "channels/ChannelTable.h"

namespace tolvarn {

void openOutput(ChannelTable& channels, std::string_view name, int channel);
// openOutput for a file that does not exist yet: false, and nothing opened,
// when it exists by the time of the creation (another run made it meanwhile).
bool openNewOutput(ChannelTable& channels, std::string_view name, int channel);
void openAppend(ChannelTable& channels, std::string_view name, int channel);
// openAppend for a file that exists: false, and nothing opened or created,
// when there is none.
bool openExistingAppend(ChannelTable& channels, std::string_view name, int channel);

}  // namespace tolvarn

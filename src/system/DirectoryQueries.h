#pragma once

#include <string>
#include <string_view>

#include "channels/ChannelTable.h"

namespace tolvarn {

// The match name of the first ordinary file matching the path, or "".
std::string lookupFile(ChannelTable& channels, std::string_view path);
// Deletes every ordinary file matching the path.
void deleteFiles(ChannelTable& channels, std::string_view path);

}  // namespace tolvarn

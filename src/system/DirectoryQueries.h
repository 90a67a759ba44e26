#pragma once

#include <string>
#include <string_view>

#include "dos/FileSystem.h"
#include "input/ChannelTable.h"

namespace tolvarn {

// The match name of the first ordinary file matching the path, or "".
std::string lookupFile(dos::FileSystem& files, std::string_view path);
// Deletes every ordinary file matching the path.
void deleteFiles(ChannelTable& channels, std::string_view path);

}  // namespace tolvarn

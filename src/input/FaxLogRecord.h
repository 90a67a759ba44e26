#pragma once

#include <string>
#include <string_view>

#include "channels/ChannelTable.h"
#include "input/Configuration.h"

namespace tolvarn {

constexpr int FaxLogChannel = 1;

// Opens the fax reception log for a shared read.
void openFaxLog(ChannelTable& channels, const Configuration& configuration);
// Reads the first record and cuts the sender identifier from its third item.
std::string readSenderId(ChannelTable& channels);
// Columns 46 to 57 of the third item, as far as it reaches.
std::string senderIdOf(std::string_view thirdItem);

}  // namespace tolvarn

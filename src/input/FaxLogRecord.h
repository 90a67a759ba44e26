#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "channels/ChannelTable.h"
#include "input/Configuration.h"

namespace tolvarn {

constexpr int FaxLogChannel = 1;

// The sender id's columns of the fax reception log, and so the most bytes
// of an id a run compares with the number list.
constexpr std::size_t SenderIdColumns = 12;

// "longer than the 12 columns of a sender id", for the messages that say so.
std::string longerThanSenderId();

// Opens the fax reception log for a shared read.
void openFaxLog(ChannelTable& channels, const Configuration& configuration);
// Reads the first record and cuts the sender identifier from its third item.
std::string readSenderId(ChannelTable& channels);
// Columns 46 to 57 of the third item, as far as it reaches.
std::string senderIdOf(std::string_view thirdItem);

}  // namespace tolvarn

#pragma once

#include <string>
#include <string_view>

#include "channels/ChannelTable.h"
#include "core/RunOutcome.h"
#include "input/Configuration.h"

namespace tolvarn {

constexpr int NumberListChannel = 3;
constexpr int MaxNumberListItems = 500;

// "EOF" or "eof" as a whole item; no other spelling.
bool isEndMarker(std::string_view item);

void openNumberList(ChannelTable& channels, const Configuration& configuration);
// Reads the list item by item until its end marker, a match or 500 items.
RunOutcome matchNumberList(ChannelTable& channels, const std::string& senderId);

}  // namespace tolvarn

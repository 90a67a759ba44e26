#pragma once

#include <string>
#include <string_view>
#include <vector>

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
// The entries a run compares a sender id with, read as the match reads them:
// up to the end marker or the 500th item. Raises 62, as a run for a sender
// not on it does, when the list ends before either.
std::vector<std::string> comparedEntries(ChannelTable& channels);

}  // namespace tolvarn

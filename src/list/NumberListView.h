#pragma once

#include <string>

#include "channels/ChannelTable.h"
#include "core/Printable.h"

namespace tolvarn {

// tolvarn --list: the number list, open on its channel, read to its end
// through the item reader as a run reads it, one entry a line: its item
// number, the line it begins on, the entry as a run compares it, and what
// keeps it from doing what it seems to. Raises what a run reading the list
// would raise; the end of the data is no failure here. `beyond` says how an
// entry's bytes beyond ASCII show.
std::string numberListView(ChannelTable& channels, BeyondAscii beyond = BeyondAscii::Escaped);

}  // namespace tolvarn

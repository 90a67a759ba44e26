#pragma once

#include <string>
#include <string_view>

#include "channels/ChannelTable.h"
#include "core/RunOutcome.h"
#include "dos/Clock.h"

namespace tolvarn {

constexpr int ActivityLogChannel = 6;

// Creates the log with its header and spacer, and closes it again; a log
// that exists by then is left as it is.
void createActivityLog(ChannelTable& channels, dos::Clock& clock, const std::string& path);
// Opens it for appending; it stays open until all channels are closed. A log
// missing by now is created here, with its header. A last line without its
// line end (torn by a power cut) is ended before anything is appended.
void openActivityLog(ChannelTable& channels, dos::Clock& clock, const std::string& path);
void writeActivityEntry(ChannelTable& channels, dos::Clock& clock, const std::string& senderId,
                        RunOutcome outcome);
// One line of the error trap.
void writeActivityLine(ChannelTable& channels, std::string_view text);
bool activityLogOpen(ChannelTable& channels);

}  // namespace tolvarn

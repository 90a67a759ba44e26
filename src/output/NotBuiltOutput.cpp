// Placeholder until the output side is built.
#include "output/ActivityLog.h"
#include "output/TextOutput.h"
#include "run/RaiseError.h"

namespace tolvarn {
// Raises instead of returning, so that no caller goes on as if the channel were open.
void openOutput(ChannelTable&, std::string_view, int) { RaiseError(error::InternalFailure); }
void openAppend(ChannelTable&, std::string_view, int) { RaiseError(error::InternalFailure); }
// Nothing is written, not even in part, before the error.
void writeItems(ChannelTable&, int, std::span<const std::string_view>, bool) { RaiseError(error::InternalFailure); }
// Releasing the channel in the table is all that closing does here.
void closeChannel(ChannelTable& channels, int channel) { channels.release(channel); }
void closeAll(ChannelTable& channels) {
  // Goes through closeChannel, so that closing one channel and closing all of them stay the same.
  for (int number : channels.openNumbers()) closeChannel(channels, number);
}
void createActivityLog(ChannelTable&, dos::Clock&, const std::string&) { RaiseError(error::InternalFailure); }
void openActivityLog(ChannelTable&, const std::string&) { RaiseError(error::InternalFailure); }
void writeActivityEntry(ChannelTable&, dos::Clock&, const std::string&, RunOutcome) { RaiseError(error::InternalFailure); }
void writeActivityLine(ChannelTable&, std::string_view) { RaiseError(error::InternalFailure); }
// The log counts as open exactly while the table holds its channel.
bool activityLogOpen(ChannelTable& channels) { return channels.find(ActivityLogChannel) != nullptr; }
}  // namespace tolvarn

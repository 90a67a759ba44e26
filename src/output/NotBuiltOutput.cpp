// Placeholder until the output side is built.
#include "output/ActivityLog.h"
#include "output/ConsoleReport.h"
#include "output/Screen.h"
#include "output/TextOutput.h"
#include "run/RaiseError.h"

namespace tolvarn {
Screen::Screen(dos::Console& console, dos::FileSystem& files, bool standardOutputIsConsole)
    : console_(console), files_(files), console_output_(standardOutputIsConsole) {}
void Screen::clearScreen() { RaiseError(error::InternalFailure); }
void Screen::setColor(int) { RaiseError(error::InternalFailure); }
void Screen::showItems(std::span<const std::string_view>, bool) { RaiseError(error::InternalFailure); }
void Screen::showLine(std::string_view) { RaiseError(error::InternalFailure); }
void openOutput(ChannelTable&, std::string_view, int) { RaiseError(error::InternalFailure); }
void openAppend(ChannelTable&, std::string_view, int) { RaiseError(error::InternalFailure); }
void writeItems(ChannelTable&, int, std::span<const std::string_view>, bool) { RaiseError(error::InternalFailure); }
void closeChannel(ChannelTable& channels, int channel) { channels.release(channel); }
void closeAll(ChannelTable& channels) {
  for (int number : channels.openNumbers()) closeChannel(channels, number);
}
void createActivityLog(ChannelTable&, dos::Clock&, const std::string&) { RaiseError(error::InternalFailure); }
void openActivityLog(ChannelTable&, const std::string&) { RaiseError(error::InternalFailure); }
void writeActivityEntry(ChannelTable&, dos::Clock&, const std::string&, RunOutcome) { RaiseError(error::InternalFailure); }
void writeActivityLine(ChannelTable&, std::string_view) { RaiseError(error::InternalFailure); }
bool activityLogOpen(ChannelTable& channels) { return channels.find(ActivityLogChannel) != nullptr; }
void showNoMatchHead(Screen&) { RaiseError(error::InternalFailure); }
void showNoMatchTail(Screen&) { RaiseError(error::InternalFailure); }
void showMatchReport(Screen&) { RaiseError(error::InternalFailure); }
}  // namespace tolvarn

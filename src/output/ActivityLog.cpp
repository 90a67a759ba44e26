#include "output/ActivityLog.h"

#include <array>

#include "output/ActivityLogText.h"
#include "output/TextOpen.h"
#include "output/TextWrite.h"
#include "system/ClockStrings.h"

namespace tolvarn {

namespace {

void writeLine(ChannelTable& channels, std::span<const std::string_view> items) {
  writeItems(channels, ActivityLogChannel, items, true);
}

}  // namespace

void createActivityLog(ChannelTable& channels, dos::Clock& clock, const std::string& path) {
  // Runs started together may all have found the log missing: the first to
  // create it writes the header, and the others keep what it wrote.
  if (!openNewOutput(channels, path, ActivityLogChannel)) return;

  const std::array<std::string_view, 1> opening{logtext::HeaderOpening};
  writeItems(channels, ActivityLogChannel, opening, false);
  // Each text is its own reading of the clock, taken as the line reaches it.
  const std::string date = dateText(clock);
  const std::string time = timeText(clock);
  const std::array<std::string_view, 4> rest{date, logtext::HeaderAt, time, logtext::HeaderClosing};
  writeLine(channels, rest);

  const std::array<std::string_view, 1> spacer{logtext::Spacer};
  writeLine(channels, spacer);
  closeChannel(channels, ActivityLogChannel);
}

void openActivityLog(ChannelTable& channels, const std::string& path) {
  openAppend(channels, path, ActivityLogChannel);
}

void writeActivityEntry(ChannelTable& channels, dos::Clock& clock, const std::string& senderId,
                        RunOutcome outcome) {
  const std::string time = timeText(clock);
  const std::string date = dateText(clock);
  const std::string_view ending =
      outcome == RunOutcome::NoMatch ? logtext::Forwarded : logtext::NotForwarded;
  const std::array<std::string_view, 7> entry{
      logtext::EntryOpening, time, logtext::EntryOn, date, logtext::EntryFrom, senderId, ending};
  writeLine(channels, entry);
}

void writeActivityLine(ChannelTable& channels, std::string_view text) {
  const std::array<std::string_view, 1> line{text};
  writeLine(channels, line);
}

bool activityLogOpen(ChannelTable& channels) {
  return channels.find(ActivityLogChannel) != nullptr;
}

}  // namespace tolvarn

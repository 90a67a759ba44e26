#include "output/ActivityLog.h"

#include <array>
#include <string>
#include <string_view>

#include "dos/DosText.h"
#include "output/ActivityLogText.h"
#include "output/TextOpen.h"
#include "output/TextWrite.h"
#include "system/ClockStrings.h"

namespace tolvarn {

namespace {

void writeLine(ChannelTable& channels, std::span<const std::string_view> items) {
  writeItems(channels, ActivityLogChannel, items, true);
}

// A sender id is whatever the fax log held between its quotes. A control
// byte written as it stands would end the entry's line early (CR, LF) or
// mark where the next run starts appending (1Ah), so the log shows it as ?.
std::string loggedId(std::string_view senderId) {
  std::string logged(senderId);
  for (char& c : logged) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return logged;
}

// The header and spacer of a log just created on the channel.
void writeHeader(ChannelTable& channels, dos::Clock& clock) {
  const std::array<std::string_view, 1> opening{logtext::HeaderOpening};
  writeItems(channels, ActivityLogChannel, opening, false);
  // Each text is its own reading of the clock, taken as the line reaches it.
  const std::string date = dateText(clock);
  const std::string time = timeText(clock);
  const std::array<std::string_view, 4> rest{date, logtext::HeaderAt, time, logtext::HeaderClosing};
  writeLine(channels, rest);

  const std::array<std::string_view, 1> spacer{logtext::Spacer};
  writeLine(channels, spacer);
}

// A power cut can take the end of the last line written before it reached
// the disk, or leave zeros where it was: the torn line is ended first, in
// the buffer that takes this run's lines, so that they start a line of
// their own and still go out in one write.
void endTornLine(ChannelTable& channels) {
  const std::string& end = channels.find(ActivityLogChannel)->bytesBeforeAppend;
  if (end.empty() || end.ends_with(dos::LineEnd)) return;
  const std::array<std::string_view, 1> closing{end.back() == '\r' ? dos::LineEnd.substr(1)
                                                                   : dos::LineEnd};
  writeItems(channels, ActivityLogChannel, closing, false);
}

// Tries to take the log while it is renamed away and made anew meanwhile.
constexpr int OpenAttempts = 3;

}  // namespace

void createActivityLog(ChannelTable& channels, dos::Clock& clock, const std::string& path) {
  // Runs started together may all have found the log missing: the first to
  // create it writes the header, and the others keep what it wrote.
  if (!openNewOutput(channels, path, ActivityLogChannel)) return;
  writeHeader(channels, clock);
  closeChannel(channels, ActivityLogChannel);
}

void openActivityLog(ChannelTable& channels, dos::Clock& clock, const std::string& path) {
  // The log may have been renamed away since it was looked up (a rotation):
  // the run that makes the new one is the one that writes its header, and
  // its entry follows through the same handle. Before DOS 3.0 there is no
  // creation that keeps another run's file, so the log is just appended to.
  if (channels.extendedError()) {
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
      if (openExistingAppend(channels, path, ActivityLogChannel)) {
        endTornLine(channels);
        return;
      }
      if (openNewOutput(channels, path, ActivityLogChannel)) {
        writeHeader(channels, clock);
        return;
      }
    }
  }
  openAppend(channels, path, ActivityLogChannel);
  endTornLine(channels);
}

void writeActivityEntry(ChannelTable& channels, dos::Clock& clock, const std::string& senderId,
                        RunOutcome outcome) {
  const std::string time = timeText(clock);
  const std::string date = dateText(clock);
  const std::string_view ending =
      outcome == RunOutcome::NoMatch ? logtext::Forwarded : logtext::NotForwarded;
  const std::string id = loggedId(senderId);
  const std::array<std::string_view, 7> entry{
      logtext::EntryOpening, time, logtext::EntryOn, date, logtext::EntryFrom, id, ending};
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

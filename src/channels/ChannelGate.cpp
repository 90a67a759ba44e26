/*
 * Decides whether a name may be opened on a channel before any handle exists. claimChannelByName
 * tests the arguments and compares names in the table, and claimChannel adds the comparison by
 * host identity through refuseHeldFile. Both comparisons end in refuseHolder, so the sharing rule
 * stands in one place.
 */
#include "channels/ChannelGate.h"

#include "channels/FullFileName.h"
#include "dos/DosText.h"
#include "errors/RaiseError.h"

namespace tolvarn {

namespace {

// A file open for reading may be opened again for reading.
void refuseHolder(const Channel* holder, ChannelMode mode) {
  const bool shared =
      holder != nullptr && mode == ChannelMode::Input && holder->mode == ChannelMode::Input;
  if (holder != nullptr && !shared) RaiseError(error::FileAlreadyOpen);
}

}  // namespace

ClaimedName claimChannelByName(ChannelTable& channels, std::string_view name, int channel,
                               ChannelMode mode) {
  if (channel < 0 || channel > MaxChannel) RaiseError(error::BadFileNameOrNumber);
  if (name.empty()) RaiseError(error::BadFileNameOrNumber);

  ClaimedName claimed;
  claimed.device = deviceNameOf(name);
  if (!claimed.device) {
    claimed.fullName = fullFileName(channels.files(), name);
    if (dos::hasWildcard(claimed.fullName)) RaiseError(error::BadFileName);
  }

  // Channel 0 passes the range test and is refused only here, so a malformed name on channel 0
  // raises its own error, 64 or 68, before this 52.
  if (channel == 0) RaiseError(error::BadFileNameOrNumber);
  if (channels.find(channel) != nullptr) RaiseError(error::FileAlreadyOpen);
  // Device names skip the comparison, so two channels may name the same device.
  if (!claimed.device) refuseHolder(channels.findHolderByName(claimed.fullName), mode);
  return claimed;
}

ClaimedName claimChannel(ChannelTable& channels, std::string_view name, int channel,
                         ChannelMode mode) {
  ClaimedName claimed = claimChannelByName(channels, name, channel, mode);
  if (!claimed.device) refuseHeldFile(channels, claimed.fullName, mode);
  return claimed;
}

void refuseHeldFile(ChannelTable& channels, const std::string& fullName, ChannelMode mode) {
  refuseHolder(channels.findHolder(fullName), mode);
}

}  // namespace tolvarn

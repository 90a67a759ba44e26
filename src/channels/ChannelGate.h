#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "channels/ChannelTable.h"
#include "channels/DeviceName.h"

namespace tolvarn {

// A name that may be opened on a channel.
struct ClaimedName {
  std::optional<DeviceName> device;  // a device name such as KYBD:
  std::string fullName;  // the full file name; empty for a device name
};

// The checks every open makes, in this order, before the system is asked:
// the channel's range (52), an empty name (52), the full file name (64 or
// 68), a wildcard (64), channel 0 (52), the channel in use (55), and the
// same file already open in a conflicting mode (55). A file open for
// reading may be opened again for reading; any other second open conflicts.
ClaimedName claimChannel(ChannelTable& channels, std::string_view name, int channel,
                         ChannelMode mode);

// The same checks, the last one by the full name alone: for an open that
// changes nothing, which asks refuseHeldFile after it, when the open has
// learnt what the file is.
ClaimedName claimChannelByName(ChannelTable& channels, std::string_view name, int channel,
                               ChannelMode mode);

// Error 55 when an open channel holds the file of that full name, under any
// name, in a mode that conflicts with `mode`.
void refuseHeldFile(ChannelTable& channels, const std::string& fullName, ChannelMode mode);

}  // namespace tolvarn

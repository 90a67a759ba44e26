#pragma once

#include <cstdint>
#include <optional>

#include "channels/ChannelTable.h"

namespace tolvarn {

// Where the next read of items on an input channel begins, in bytes from
// the start of its file (NULs counted); nothing for a device, or when the
// system cannot tell. The channel's reading goes on unchanged.
std::optional<std::uint64_t> readPosition(ChannelTable& channels, int channel);

}  // namespace tolvarn

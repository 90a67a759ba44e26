#pragma once

#include <functional>
#include <string>

#include "channels/ChannelTable.h"
#include "dos/HostAccess.h"

namespace tolvarn {

// Runs `read` while `text` is open for input on the number list's channel,
// as a file of its own in the host's place for temporary files: so that the
// item reader reads text that is not on the drive exactly as it reads the
// list. The channel is free before and after; the file is gone afterwards.
void withTextOnListChannel(ChannelTable& channels, dos::HostAccess& host, const std::string& text,
                           const std::function<void()>& read);

}  // namespace tolvarn

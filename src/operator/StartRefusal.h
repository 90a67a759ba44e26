#pragma once

#include <string>

#include "dos/HostAccess.h"

namespace tolvarn {

// The one line that refuses a start in a directory DOS has no name for,
// saying where to start instead; empty where the start is named.
std::string startRefusal(const dos::StartDirectory& start);

}  // namespace tolvarn

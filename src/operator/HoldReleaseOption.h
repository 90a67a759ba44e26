#pragma once

#include <string>
#include <vector>

#include "core/ExitStatus.h"
#include "dos/Services.h"

namespace tolvarn {

enum class ListChange { Hold, Release };

// tolvarn --hold and --release: each id put on the number list or taken
// off it, one line per id on standard output, in one change under the lock
// (ListChangeUnderLock). Answered when every id is as asked; Failed when
// anything is refused or fails, with the reasons on standard error, and
// then the list is as it was.
ExitStatus changeNumberList(dos::Services& services, ListChange change,
                            const std::vector<std::string>& ids);

}  // namespace tolvarn

#pragma once

#include <string>
#include <vector>

#include "dos/Services.h"

namespace tolvarn {

enum class ListChange { Hold, Release };

// tolvarn --hold and --release: each id put on the number list or taken
// off it, one line per id on standard output. The list is read as a run
// reads it and replaced whole, under a lock that serialises changes. Exit 0
// when every id is as asked; 3 when anything is refused or fails, with the
// reasons on standard error, and then the list is as it was.
int changeNumberList(dos::Services& services, ListChange change,
                     const std::vector<std::string>& ids);

}  // namespace tolvarn

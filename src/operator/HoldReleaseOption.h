#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ExitStatus.h"
#include "dos/Services.h"
#include "list/ListLayout.h"
#include "operator/SetupReading.h"

namespace tolvarn {

enum class ListChange { Hold, Release };

// The list named by the configuration read as a run reads it, and closed;
// on a failure, the exit code once its line is written.
std::optional<ExitStatus> readListLayout(SetupReading& setup, ListLayout& layout);

// tolvarn --hold and --release: each id put on the number list or taken
// off it, one line per id on standard output. The list is read as a run
// reads it and replaced whole, under a lock that serialises changes. Exit 0
// when every id is as asked; 3 when anything is refused or fails, with the
// reasons on standard error, and then the list is as it was.
ExitStatus changeNumberList(dos::Services& services, ListChange change,
                     const std::vector<std::string>& ids);

// What an edit of the list asks: the ids to hold and to release, found by
// comparing the edited copy with the list's bytes it was made from.
struct EditedList {
  bool existed = true;
  std::string bytes;  // the list's as ListLayout holds them
  std::vector<ListHole> holes;
  std::uint64_t size = 0;  // and its size
  std::vector<std::string> held;
  std::set<std::string> released;
  std::string copyPath;           // shown should the list have changed meanwhile
  bool changedMeanwhile = false;  // the answer: the list was not the copy's any more
};

// The edit applied as --hold and --release apply theirs, in one replacement,
// after their checks; under the lock, the list must still hold the bytes the
// copy was made from, or nothing is written. The exit code, as theirs.
ExitStatus applyEditedList(dos::Services& services, EditedList& edited);

}  // namespace tolvarn

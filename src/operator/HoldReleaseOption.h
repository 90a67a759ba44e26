#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ExitStatus.h"
#include "dos/Services.h"
#include "list/EntryChanges.h"
#include "list/ListLayout.h"
#include "operator/SetupReading.h"

namespace tolvarn {

enum class ListChange { Hold, Release };

// The list named by the configuration read as a run reads it, and closed;
// a failure ends the option (OptionFailed) once its line is written.
ListLayout readListLayout(SetupReading& setup);

// tolvarn --hold and --release: each id put on the number list or taken
// off it, one line per id on standard output. The list is read as a run
// reads it and replaced whole, under a lock that serialises changes.
// Answered when every id is as asked; Failed when anything is refused or
// fails, with the reasons on standard error, and then the list is as it was.
ExitStatus changeNumberList(dos::Services& services, ListChange change,
                            const std::vector<std::string>& ids);

// What an edit of the list asks: the entries to hold and to release, found
// by comparing the edited copy with the list's bytes it was made from.
struct EditedList {
  bool existed = true;
  ListLayout layout;  // the list the copy was made from
  EntryChanges changes;
  std::string copyPath;  // shown should the list have changed meanwhile
  // Keeps the copy when the list changed meanwhile: it is all that is left
  // of the edit.
  std::function<void()> keepCopy;
};

// The edit applied as --hold and --release apply theirs, in one replacement,
// after their checks; under the lock, the list must still hold the bytes the
// copy was made from, or nothing is written. Ends as theirs.
ExitStatus applyEditedList(dos::Services& services, const EditedList& edited);

}  // namespace tolvarn

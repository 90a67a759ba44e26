#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "list/ListLayout.h"

namespace tolvarn {

// Which entries a change of the number list holds and releases, the same
// for --hold, --release and --edit: an entry is what a run compares, an
// item before the end marker (every item the run reads, without one).

// The entries the list holds, in its order, as often as it holds them.
std::vector<std::string> entriesOf(const ListLayout& list);

// What a change does to the entries.
struct EntryChanges {
  std::vector<std::string> held;   // new to the list, each once, in the order asked
  std::set<std::string> released;  // on the list: every entry equal to one goes
};

// What became of one id asked for: held (or released), or it already was
// (or was not on the list).
struct AskedId {
  std::string id;
  bool changed = false;
};

struct AskedChanges {
  EntryChanges changes;
  std::vector<AskedId> asked;  // one for each id, in the order given
};

// The ids put on the list: each not on it yet, once.
AskedChanges heldIds(const ListLayout& list, const std::vector<std::string>& ids);
// The ids taken off the list: each that is on it.
AskedChanges releasedIds(const ListLayout& list, const std::vector<std::string>& ids);

// The entries after the changes, sorted: those released gone, each held one there.
std::vector<std::string> entriesAfter(const ListLayout& list, const EntryChanges& changes);

// Why the list cannot take the changes: a run would not read all of its
// entries (MaxNumberListItems at most); nothing when it can.
std::optional<std::string> sizeRefusal(const ListLayout& list, const EntryChanges& changes);

}  // namespace tolvarn

#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "list/ListLayout.h"

namespace tolvarn {

// Changes to the number list's bytes that leave every byte they need not
// touch as it was: the other lines, the end marker's line and all after it,
// a final Ctrl-Z. New lines end in CR LF.

// Why an id cannot be put on the list as an item, if it cannot.
std::optional<std::string> itemRefusal(const std::string& id);

// An id as an item of the list: in quotes when it is empty or would lose
// its blanks or split at a comma unquoted.
std::string itemText(const std::string& id);

// Each id on a line of its own just before the line that holds the end
// marker; without a marker, after the last item a run reads, and a marker
// after them (the marker alone when there are no ids).
std::string withHeld(const ListLayout& list, const std::vector<std::string>& ids);

// Without the items a run compares that equal one of the ids: a line of
// them alone goes whole, and from a line with others the item and its comma.
std::string withReleased(const ListLayout& list, const std::set<std::string>& ids);

// Both at once, in one new text: the held ids as withHeld puts them, the
// released ones gone as withReleased takes them, and a missing marker added.
std::string withChanges(const ListLayout& list, const std::vector<std::string>& held,
                        const std::set<std::string>& released);

}  // namespace tolvarn

#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "list/EntryChanges.h"
#include "list/ListLayout.h"

namespace tolvarn {

// The number list's bytes rewritten for a change of its entries, every
// byte it need not touch kept as it was: the other lines, the end marker's
// line and all after it, a final Ctrl-Z. New lines end in CR LF.

// Why an id cannot be put on the list as an item, if it cannot.
std::optional<std::string> itemRefusal(const std::string& id);

// An id as an item of the list: in quotes when it is empty or would lose
// its blanks or split at a comma unquoted.
std::string itemText(const std::string& id);

// A piece of a changed list: the bytes of `text` when `from` equals `to`,
// else the list's own bytes from `from` to `to` (places in ListLayout's
// bytes), so that what a change keeps is never copied.
struct ListPiece {
  std::string text;
  std::size_t from = 0;
  std::size_t to = 0;
};
using ListText = std::vector<ListPiece>;

// The list with the held ids, each on a line of its own just before the
// line that holds the end marker (without a marker, after the last item a
// run reads, and a marker after them), and without the items a run
// compares that equal a released id: a line of them alone goes whole, and
// from a line with others the item and its comma. A missing marker is
// added. Its pieces end where the list's bytes end.
ListText withChanges(const ListLayout& list, const EntryChanges& changes);

// The changed list's bytes, as ListLayout holds bytes.
std::string textOf(const ListLayout& list, const ListText& text);

}  // namespace tolvarn

#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelTable.h"
#include "dos/HostAccess.h"
#include "list/EntryChanges.h"
#include "list/ListLayout.h"

namespace tolvarn {

// The copy of the number list an operator edits: the entries a run
// compares, one a line as --hold writes them, each once. An entry the list
// holds more than once is one line, and deleting it releases them all, as
// --release does; a line that repeats another adds nothing.
std::string editCopyText(const ListLayout& list, std::string_view lineEnd);

// One line of the edited copy that holds an entry, by its line number.
struct CopyEntry {
  std::size_t line = 0;
  std::string id;
};

// What keeps the copy from being applied: at a line, or (line 0) the whole.
struct CopyProblem {
  std::size_t line = 0;
  std::string what;
};

struct CopyReading {
  std::vector<CopyEntry> entries;
  std::vector<CopyProblem> problems;
};

// The edited copy's bytes read back: a UTF-8 byte-order mark at its start
// dropped, CR LF and LF alike ending a line, blank lines passed over, and
// each other line read as one item by the item reader, on a channel over a
// temporary file of these lines in the list's own line ends. A line that
// holds bytes outside ASCII is a problem unless the copy gave it so.
CopyReading readEditCopy(ChannelTable& channels, dos::HostAccess& host, const std::string& bytes,
                         const std::string& given);

// What the edited copy changes in the list it was made from.
struct CopyChanges {
  EntryChanges entries;  // the held in the copy's order
  std::vector<CopyProblem> problems;
};

// The entries new to the list, each with --hold's refusals, and those gone;
// the list may not come to hold more than a run reads.
CopyChanges changesOf(const ListLayout& list, const CopyReading& copy);

}  // namespace tolvarn

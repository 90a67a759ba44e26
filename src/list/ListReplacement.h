#pragma once

#include <vector>

#include "dos/HostAccess.h"
#include "list/ListRewrite.h"
#include "list/ListLayout.h"

namespace tolvarn {

// A changed list as the pieces of the file that replaces the list: its new
// text, and its holes and what no change touches as ranges of the old file,
// so that the host copies them in blocks. A hole on a removed line stays:
// a run passes over it, and no step holds it in memory.
struct ListReplacement {
  std::vector<dos::FilePiece> pieces;
  // The pieces that make the old list again from the new one.
  std::vector<dos::FilePiece> putBack;
};

// `before` is the list as it was read, `list` the one `changed` was made
// from: the same, or its lines given CRs, with the same holes.
ListReplacement replacementOf(const ListLayout& before, const ListLayout& list,
                              const ListText& changed);

}  // namespace tolvarn

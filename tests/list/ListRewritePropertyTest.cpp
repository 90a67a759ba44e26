// The list's bytes rewritten for a change, over generated lists: the
// rewritten list reads as the entries asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "list/ListRewrite.h"
#include "list/SimpleList.h"

namespace tolvarn::test {
namespace {

// Generated lists of one entry a line, a marker or none, and changes of
// them: the rewritten list holds what entriesAfter says, and what followed
// the marker is kept byte for byte. A failure prints its seed and the case.
TEST(ListRewrite, RewrittenListReadsAsAsked) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const std::vector<std::string> ids{"A", "B", "C", "+49", "+4930", "x y"};
  const auto pick = [&] { return ids[random() % ids.size()]; };
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const std::size_t lines = random() % 6;
    for (std::size_t i = 0; i < lines; ++i) text += pick() + "\r\n";
    const bool marker = random() % 4 != 0;
    const std::string tail = marker && random() % 2 == 0 ? "kept, " + pick() + "\r\n" : "";
    if (marker) text += "EOF\r\n" + tail;
    const ListLayout list = simpleLayout(text);
    EntryChanges changes;
    std::vector<std::string> entries = entriesOf(list);
    for (int i = random() % 3; i > 0; --i) {
      const std::string id = pick();
      if (std::find(entries.begin(), entries.end(), id) == entries.end() &&
          std::find(changes.held.begin(), changes.held.end(), id) == changes.held.end() &&
          id.find(' ') == std::string::npos) {
        changes.held.push_back(id);
      }
    }
    for (int i = random() % 3; i > 0 && !entries.empty(); --i) {
      changes.released.insert(entries[random() % entries.size()]);
    }
    const std::string after = textOf(list, withChanges(list, changes));
    const ListLayout read = simpleLayout(after);
    std::vector<std::string> found = entriesOf(read);
    std::sort(found.begin(), found.end());
    std::string held;
    for (const std::string& id : changes.held) held += id + " ";
    std::string released;
    for (const std::string& id : changes.released) released += id + " ";
    const std::string reproduction = "seed " + std::to_string(seed) + ", round " +
                                     std::to_string(round) + ": list \"" + text + "\" held " +
                                     held + "released " + released + "-> \"" + after + "\"";
    ASSERT_TRUE(read.marker.has_value()) << reproduction;
    ASSERT_EQ(found, entriesAfter(list, changes)) << reproduction;
    ASSERT_TRUE(after.ends_with("EOF\r\n" + tail)) << reproduction;
  }
  std::cout << "seed " << seed << "\n";
}

}  // namespace
}  // namespace tolvarn::test

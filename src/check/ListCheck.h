#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "check/CheckReport.h"

namespace tolvarn {

// The number list as a run reads it, item by item.
struct NumberListItems {
  std::vector<std::string> items;  // in file order, the end marker last when there is one
  std::vector<std::string> afterMarker;  // the items after the end marker
  bool endMarker = false;
  bool endOfData = false;  // the data ended before an end marker: the next read fails (62)
  // The fax's sender id, when it could be read: a list on which it stands
  // decides this fax, whatever it does to others.
  std::optional<std::string> senderId;
};

// What looks wrong in the items: an end marker missing or beyond the 500th
// item, items never read, empty ones, ones longer than a sender id, repeats
// and near-misses of the end marker. `name` names the list in the lines.
void reportNumberListItems(const NumberListItems& list, const std::string& name,
                           CheckReport& report);

// The items a run compares with the sender id: before the end marker, at
// most 500.
std::size_t itemsCompared(const NumberListItems& list);

}  // namespace tolvarn

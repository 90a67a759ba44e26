/*
 * Works out what a change does to the entries as values, without touching the list's bytes.
 * heldIds and releasedIds test the ids asked for against the list, and entriesAfter applies such
 * changes to a copy, whose length decides in sizeRefusal.
 */
#include "list/EntryChanges.h"

#include <algorithm>

#include "input/NumberList.h"

namespace tolvarn {

std::vector<std::string> entriesOf(const ListLayout& list) {
  const std::size_t count = list.entryCount();
  std::vector<std::string> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) entries.push_back(list.items[i].value);
  return entries;
}

AskedChanges heldIds(const ListLayout& list, const std::vector<std::string>& ids) {
  const std::vector<std::string> entries = entriesOf(list);
  std::set<std::string> onList(entries.begin(), entries.end());
  AskedChanges result;
  for (const std::string& id : ids) {
    // The insert both tests and records the id: a new id asked for twice is held once, and its
    // second asking is reported as unchanged.
    const bool isNew = onList.insert(id).second;
    if (isNew) result.changes.held.push_back(id);
    result.asked.push_back({id, isNew});
  }
  return result;
}

AskedChanges releasedIds(const ListLayout& list, const std::vector<std::string>& ids) {
  const std::vector<std::string> entries = entriesOf(list);
  const std::set<std::string> onList(entries.begin(), entries.end());
  AskedChanges result;
  for (const std::string& id : ids) {
    // onList stays as it was, so an id asked for twice counts as changed both times, though the
    // set keeps it once.
    const bool there = onList.count(id) != 0;
    if (there) result.changes.released.insert(id);
    result.asked.push_back({id, there});
  }
  return result;
}

std::vector<std::string> entriesAfter(const ListLayout& list, const EntryChanges& changes) {
  std::vector<std::string> after;
  for (std::string& entry : entriesOf(list)) {
    if (changes.released.count(entry) == 0) after.push_back(std::move(entry));
  }
  after.insert(after.end(), changes.held.begin(), changes.held.end());
  std::sort(after.begin(), after.end());
  return after;
}

std::optional<std::string> sizeRefusal(const ListLayout& list, const EntryChanges& changes) {
  // Repeated entries count each time, as a run reads each: 499 left and 1 held pass, 499 and 2 do
  // not.
  const std::size_t total = entriesAfter(list, changes).size();
  if (total <= static_cast<std::size_t>(MaxNumberListItems)) return std::nullopt;
  return "the list would hold " + std::to_string(total) + " entries; a run reads no more than " +
         std::to_string(MaxNumberListItems);
}

}  // namespace tolvarn

/*
 * Checks a number list for what would make a run fail or overlook an entry, and writes the
 * findings to the report. The end of the list is judged first, then the entries a run would
 * compare. When the list has an end marker, it is the last of the items, and what follows it is
 * kept apart; the counts here rest on that. Item numbers start at 1, so an item's index is its
 * number less one.
 */
#include "check/ListCheck.h"

#include <algorithm>
#include <map>

#include "dos/DosText.h"
#include "input/FaxLogRecord.h"
#include "input/NumberList.h"

namespace tolvarn {

namespace {

constexpr std::size_t ListedItems = 5;

// "item 4 "A"", "items 4 "A" and 7 "B"", "items 4 "A", ... and 3 more".
std::string itemsNamed(const std::vector<std::size_t>& numbers,
                       const std::vector<std::string>& items, const CheckReport& report) {
  std::string out = numbers.size() == 1 ? "item " : "items ";
  const std::size_t shown = std::min(numbers.size(), ListedItems);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) out += i + 1 == numbers.size() ? " and " : ", ";
    out += std::to_string(numbers[i]) + " " + report.quoted(items[numbers[i] - 1]);
  }
  if (numbers.size() > shown) out += " and " + std::to_string(numbers.size() - shown) + " more";
  return out;
}

// Strips blanks and tabs at both ends: " EOF " has its first other character at 1 and its last at
// 3, so 3 characters are kept. Text of blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Tells three endings apart: a marker within the limit, a list that stops short of the limit
// without one, and a list that reaches the limit before any marker. Only the second can be an
// error.
void reportEnd(const NumberListItems& list, const std::string& name, CheckReport& report) {
  const std::size_t limit = MaxNumberListItems;
  // The marker's own item number, as it is the last item; 0 when there is none.
  const std::size_t markerAt = list.endMarker ? list.items.size() : 0;
  if (list.endMarker && markerAt <= limit) {
    const std::size_t after = list.afterMarker.size();
    if (after == 0) return;
    report.warning(name + " holds " + std::to_string(after) + (after == 1 ? " item" : " items") +
                       " after its end marker EOF, from " + report.quoted(list.afterMarker[0]) +
                       " on: a run never reads them",
                   "put every entry before the line that holds EOF");
    return;
  }

  // Items before the marker. Were the limit 10, a marker as item 11 would leave 10 entries, which
  // is a full list, not a short one.
  const std::size_t entries = list.endMarker ? markerAt - 1 : list.items.size();
  // Only a list without a marker gets here: one with a marker beyond the limit has at least limit
  // entries.
  if (entries < limit) {
    const std::string what = name + " ends before its end marker EOF, after " +
                             std::to_string(entries) + (entries == 1 ? " item" : " items") +
                             ": for a sender not on it a run ends in error 62";
    const std::string fix = "end the list with a line that holds EOF";
    const auto compared = list.items.begin() + static_cast<std::ptrdiff_t>(entries);
    // A sender found on the list stops the search before the missing end matters, so this fax gets
    // a warning. Without a known sender id the finding stays an error.
    if (list.senderId && std::find(list.items.begin(), compared, *list.senderId) != compared) {
      report.warning(what + ", though this fax's sender is on it", fix);
    } else {
      report.error(what, fix);
    }
    return;
  }
  const std::string most = std::to_string(MaxNumberListItems);
  const std::string fewer = std::to_string(MaxNumberListItems - 1);
  report.warning(name + " has no end marker EOF among its first " + most +
                     " items: a run reads those " + most + " and no more",
                 "keep the list to " + fewer + " entries and end it with a line that holds EOF");
  // With exactly limit entries no entry goes unread, so the warning above is enough. Past that,
  // items[limit] is the first one a run leaves out.
  if (entries > limit) {
    report.warning(name + " has " + std::to_string(entries - limit) +
                       " entries after its " + most + "th item, from item " +
                       std::to_string(MaxNumberListItems + 1) + " " +
                       report.quoted(list.items[limit]) + " on: a run never reads them",
                   "keep the list to " + fewer + " entries before its end marker EOF");
  }
}

}  // namespace

// Entries a run can compare: the marker is not one of them, and those past the limit are not
// reached.
std::size_t itemsCompared(const NumberListItems& list) {
  const std::size_t entries = list.endMarker ? list.items.size() - 1 : list.items.size();
  return std::min<std::size_t>(entries, MaxNumberListItems);
}

void reportNumberListItems(const NumberListItems& list, const std::string& name,
                           CheckReport& report) {
  reportEnd(list, name, report);

  // Item numbers are gathered by kind, so that a kind gives one warning however many items it has.
  // An item can fall under several kinds, such as too long and repeated.
  std::vector<std::size_t> empty, tooLong, nearMarkers;
  std::vector<std::string> repeats;
  std::size_t repeatCount = 0;
  std::map<std::string, std::size_t> firstSeen;
  const std::size_t compared = itemsCompared(list);
  for (std::size_t number = 1; number <= compared; ++number) {
    const std::string& item = list.items[number - 1];
    if (item.empty()) empty.push_back(number);
    if (item.size() > SenderIdColumns) tooLong.push_back(number);
    // Blanks around the item and its letter case are set aside, which catches entries such as "
    // Eof" that were probably meant to end the list.
    if (dos::capitals(trimmed(item)) == "EOF") nearMarkers.push_back(number);
    // emplace leaves an existing entry alone, so later copies point to the first one: in A, B, A,
    // A, items 3 and 4 both repeat item 1. The match is exact, so a difference in case or blanks
    // is no repeat.
    const auto [seen, first] = firstSeen.emplace(item, number);
    // Empty items have their own warning and are not reported again as repeats.
    if (first || item.empty()) continue;
    // The count goes on after the texts stop at ListedItems: 8 repeats list 5 and end in "and 3
    // more".
    if (++repeatCount <= ListedItems) {
      repeats.push_back("item " + std::to_string(number) + " " + report.quoted(item) + " repeats item " +
                        std::to_string(seen->second));
    }
  }

  if (!empty.empty()) {
    report.warning(std::string(empty.size() == 1 ? "item " : "items ") + listOf(empty) + " of " +
                       name + (empty.size() == 1 ? " is" : " are") +
                       " empty (a blank line?): an empty item matches a fax whose sender id is " +
                       "empty, and a run then does not forward it",
                   "remove the empty lines");
  }
  if (!tooLong.empty()) {
    report.warning(itemsNamed(tooLong, list.items, report) + " of " + name +
                       (tooLong.size() == 1 ? " is" : " are") +
                       " " + longerThanSenderId() + ", so never matches",
                   "write the sender id as the fax reception log has it, at most " +
                       std::to_string(SenderIdColumns) + " characters");
  }
  if (!nearMarkers.empty()) {
    report.warning(itemsNamed(nearMarkers, list.items, report) + " of " + name +
                       " looks like the end marker but is none: only EOF or eof, as a whole item, "
                       "ends the list",
                   "write EOF");
  }
  if (!repeats.empty()) {
    std::string what = name + " holds repeats: ";
    for (std::size_t i = 0; i < repeats.size(); ++i) what += (i > 0 ? "; " : "") + repeats[i];
    if (repeatCount > repeats.size()) {
      what += "; and " + std::to_string(repeatCount - repeats.size()) + " more";
    }
    report.warning(what, "remove the repeated entries");
  }
}

}  // namespace tolvarn

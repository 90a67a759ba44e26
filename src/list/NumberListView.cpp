/*
 * Prints the number list as a table of item number, line, entry and notes, going on past the point
 * where a run stops. The items are read through the item reader, then the file is scanned again
 * from its start for line beginnings, and each item's offset is looked up among them. The end
 * marker's number decides what the notes say of the items around it. Item numbers count from 1
 * throughout, and 0 stands for no marker.
 */
#include "list/NumberListView.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/Printable.h"
#include "dos/DosText.h"
#include "errors/Attempt.h"
#include "errors/ErrorText.h"
#include "input/FaxLogRecord.h"
#include "input/ItemReader.h"
#include "input/NumberList.h"
#include "input/ReadPosition.h"

namespace tolvarn {

namespace {

// Far more than a run reads, so that what lies beyond is shown too.
constexpr std::size_t MaxListedItems = 100000;
// The notes begin after the item and line numbers and an entry of twelve
// columns in quotes.
constexpr std::size_t NotesColumn = 4 + 2 + 4 + 2 + 14;
constexpr std::size_t RunReadItems = MaxNumberListItems;

struct ListedItem {
  std::string value;
  std::optional<std::uint64_t> position;  // where its read began
};

struct ReadList {
  std::vector<ListedItem> items;
  std::size_t markerAt = 0;              // the item number of the end marker a run meets
  std::optional<ErrorNumber> stoppedBy;  // what ended the reading past what a run reads
};

// The number of the last item a run reads, the marker included: 4 when the marker is item 4, and
// the run's limit for a longer list without one.
std::size_t comparedItems(const ReadList& list) {
  if (list.markerAt != 0) return list.markerAt;
  return std::min(list.items.size(), RunReadItems);
}

ReadList readList(ChannelTable& channels) {
  ReadList list;
  std::string item;
  std::string* const target[] = {&item};
  while (list.items.size() < MaxListedItems) {
    const std::optional<std::uint64_t> position = readPosition(channels, NumberListChannel);
    const std::optional<ErrorNumber> failed =
        failureOf([&] { readItems(channels, NumberListChannel, target); });
    if (failed == error::InputPastEndOfFile) break;
    if (failed) {
      // A run never reads past its end marker or its 500th item.
      if (list.markerAt == 0 && list.items.size() < RunReadItems) RaiseError(*failed);
      list.stoppedBy = failed;
      break;
    }
    list.items.push_back({item, position});
    // The size already counts the item just added, so it is that item's number. Only the first
    // marker within a run's reach is taken; a later one is listed as an ordinary item after it.
    if (list.markerAt == 0 && list.items.size() <= RunReadItems && isEndMarker(item)) {
      list.markerAt = list.items.size();
    }
  }
  return list;
}

// Where each line of the channel's file begins, read from its start: a CR
// LF, a CR alone and a LF alone each end a line, and Ctrl-Z ends the data.
std::vector<std::uint64_t> lineStarts(ChannelTable& channels) {
  std::vector<std::uint64_t> starts{0};
  const Channel* open = channels.find(NumberListChannel);
  dos::FileSystem& files = channels.files();
  if (open == nullptr || !files.seek(open->handle, dos::SeekFrom::Start, 0).ok()) return starts;
  std::array<std::uint8_t, 4096> block{};
  std::uint64_t offset = 0;
  // Kept across blocks, so that a CR as the last byte of one block and an LF as the first of the
  // next still end one line.
  bool afterCr = false;
  for (;;) {
    const dos::Result<std::size_t> got = files.read(open->handle, block);
    if (!got.ok() || got.value() == 0) return starts;
    for (std::size_t i = 0; i < got.value(); ++i, ++offset) {
      const std::uint8_t byte = block[i];
      if (byte == dos::EndOfFileByte) return starts;
      if (byte == '\n' && afterCr) {
        // The CR has already opened a line, so the LF only moves its start: in "A\r\nB" the second
        // line is first put at 2, then at 3.
        starts.back() = offset + 1;
      } else if (byte == '\r' || byte == '\n') {
        starts.push_back(offset + 1);
      }
      afterCr = byte == '\r';
    }
  }
}

std::string lineOf(const ListedItem& item, const std::vector<std::uint64_t>& starts) {
  if (!item.position) return "-";
  const auto after = std::upper_bound(starts.begin(), starts.end(), *item.position);
  return std::to_string(after - starts.begin());
}


std::string rightAligned(const std::string& text, std::size_t width) {
  // The sizes are unsigned, so a text wider than the column must be caught before subtracting; it
  // is printed whole and pushes the line to the right.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::vector<std::string> notesOf(const ReadList& list, std::size_t number,
                                 std::unordered_map<std::string, std::size_t>& firstSeen) {
  const std::string& entry = list.items[number - 1].value;
  // The marker's own number is not above comparedItems, so it passes here and gets its note just
  // below. Items that return early never enter firstSeen and so take no part in the duplicates.
  if (number > comparedItems(list)) {
    return {list.markerAt != 0 ? std::string("after the end marker: never read")
                               : "after the " + std::to_string(MaxNumberListItems) +
                                     "th item: never read"};
  }
  if (number == list.markerAt) return {"the end marker: a run reads no further"};
  std::vector<std::string> notes;
  if (entry.empty()) notes.emplace_back("empty: matches a fax that shows no sender id");
  if (entry.size() > SenderIdColumns) {
    notes.push_back(longerThanSenderId() + ": never matches");
  }
  // emplace leaves an entry already there alone, so with items 2, 5 and 7 alike, both 5 and 7 are
  // called duplicates of item 2. This needs the calls to come in rising item order.
  const auto [seen, first] = firstSeen.emplace(entry, number);
  if (!first) notes.push_back("a duplicate of item " + std::to_string(seen->second));
  return notes;
}

}  // namespace

std::string numberListView(ChannelTable& channels, BeyondAscii beyond) {
  const ReadList list = readList(channels);
  // Must follow readList, as the scan moves the file position that the item reader reads from.
  const std::vector<std::uint64_t> starts = lineStarts(channels);

  std::string out = "item  line  entry\n";
  std::unordered_map<std::string, std::size_t> firstSeen;
  for (std::size_t number = 1; number <= list.items.size(); ++number) {
    const ListedItem& item = list.items[number - 1];
    std::string line = rightAligned(std::to_string(number), 4) + "  " +
                       rightAligned(lineOf(item, starts), 4) + "  " + shownEntry(item.value, beyond);
    const std::vector<std::string> notes = notesOf(list, number, firstSeen);
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (i == 0) {
        // Short lines are filled up to column 26 so that their notes line up; a longer entry just
        // gets the two blanks before its note.
        if (line.size() < NotesColumn) line.append(NotesColumn - line.size(), ' ');
        line += "  ";
      } else {
        line += "; ";
      }
      line += notes[i];
    }
    out += line + "\n";
  }
  // A list that fills the run's limit gets no such line, since the run then stops at the count and
  // not at the end of the data.
  if (list.markerAt == 0 && list.items.size() < RunReadItems) {
    out += "no end marker EOF: for a sender not on the list a run ends in error 62\n";
  }
  if (list.items.size() == MaxListedItems) {
    out += "the listing stops after item " + std::to_string(MaxListedItems) +
           ": a run never reads that far\n";
  }
  if (list.stoppedBy) {
    // The item that failed was not added to the list, so its number is one past the size.
    out += "item " + std::to_string(list.items.size() + 1) + " cannot be read (error " +
           std::to_string(*list.stoppedBy) + ", " + std::string(ErrorText(*list.stoppedBy)) +
           "): a run never reads that far\n";
  }
  return out;
}

}  // namespace tolvarn

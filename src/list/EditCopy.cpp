/*
 * Turns the number list into a text of one entry a line and reads the edited text back as the
 * changes it asks for. readEditCopy sorts out lines that cannot be items, has the item reader scan
 * the others from a file, and traces each item to its line by byte offset; changesOf then compares
 * the ids with the list. Complaints about the text are collected, not raised. A line with a
 * problem yields no entry, so changesOf may take its id for deleted: rely on its result only when
 * the reading has no problems.
 */
#include "list/EditCopy.h"

#include <algorithm>
#include <optional>

#include "core/Printable.h"
#include "dos/DosText.h"
#include "errors/Attempt.h"
#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "input/NumberList.h"
#include "input/ReadPosition.h"
#include "list/ListRewrite.h"
#include "list/TextOnChannel.h"

namespace tolvarn {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// The copy's lines are read where a run reads the list.
constexpr int CopyChannel = NumberListChannel;

struct CopyLine {
  std::size_t number = 0;
  std::string text;  // without its line end
};

// Blank lines count too, so that a problem names the line the operator sees. A line end at the
// very end opens no further line: "12\r\n" is one line, and "12\r\n34" is two.
std::vector<CopyLine> linesOf(std::string_view bytes) {
  std::vector<CopyLine> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) end = bytes.size();
    std::string text(bytes.substr(from, end - from));
    if (text.ends_with('\r')) text.pop_back();
    lines.push_back({lines.size() + 1, std::move(text)});
    from = end + 1;
  }
  return lines;
}

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

bool isAscii(const std::string& text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

// Bytes the item reader passes over or stops at, which the copy would lose unseen.
bool holdsUnreadable(const std::string& text) {
  return text.find('\0') != std::string::npos ||
         text.find(static_cast<char>(dos::EndOfFileByte)) != std::string::npos;
}

std::uint64_t positionOf(ChannelTable& channels) {
  const std::optional<std::uint64_t> position = readPosition(channels, CopyChannel);
  if (!position) RaiseError(error::BadFileMode);
  return *position;
}

// The items of the text read by the item reader from a file of it.
std::vector<PlacedItem> itemsOf(ChannelTable& channels, dos::HostAccess& host,
                                const std::string& text) {
  std::vector<PlacedItem> items;
  withTextOnListChannel(channels, host, text, [&] {
    std::string item;
    std::string* const target[] = {&item};
    // Error 62 is the normal way out, as no item is left; another failure is raised again. The
    // start is taken before the read and the end after it, so the two enclose skipped blanks, the
    // comma and the line end as well.
    for (;;) {
      const std::uint64_t start = positionOf(channels);
      const std::optional<ErrorNumber> failed =
          failureOf([&] { readItems(channels, CopyChannel, target); });
      if (failed == error::InputPastEndOfFile) return;
      if (failed) RaiseError(*failed);
      items.push_back({item, start, positionOf(channels)});
    }
  });
  return items;
}

}  // namespace

std::string editCopyText(const ListLayout& list, std::string_view lineEnd) {
  const std::size_t compared = list.entryCount();
  std::set<std::string> written;
  std::string text;
  for (std::size_t i = 0; i < compared; ++i) {
    const std::string& id = list.items[i].value;
    if (written.insert(id).second) text += itemText(id) + std::string(lineEnd);
  }
  return text;
}

CopyReading readEditCopy(ChannelTable& channels, dos::HostAccess& host, const std::string& bytes,
                         const std::string& given) {
  CopyReading reading;
  std::string_view text = bytes;
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  // A line beyond ASCII passes only while it stands as the copy gave it, so an entry already on
  // the list can survive an edit.
  std::set<std::string> givenLines;
  for (CopyLine& line : linesOf(given)) givenLines.insert(std::move(line.text));

  // The lines that can be items, in the list's own line ends, and where each begins.
  std::vector<CopyLine> lines;
  std::vector<std::uint64_t> starts;
  std::string listText;
  for (CopyLine& line : linesOf(text)) {
    if (isBlank(line.text)) continue;
    if (!isAscii(line.text) && givenLines.count(line.text) == 0) {
      reading.problems.push_back(CopyProblem{
          line.number, printable(line.text) + ": holds text beyond ASCII, which the list cannot"});
      continue;
    }
    if (holdsUnreadable(line.text)) {
      reading.problems.push_back(
          CopyProblem{line.number, printable(line.text) + ": holds a NUL or Ctrl-Z"});
      continue;
    }
    // Taken before the line is added, so starts[i] is the offset of lines[i] in the text the items
    // are read from.
    starts.push_back(listText.size());
    listText += line.text + std::string(dos::LineEnd);
    lines.push_back(std::move(line));
  }
  if (lines.empty()) return reading;

  enum class Read { Nothing, Entry, Faulty };
  std::vector<Read> read(lines.size(), Read::Nothing);
  for (const PlacedItem& item : itemsOf(channels, host, listText)) {
    // The item's line is the last one that starts at or before it: with starts 0, 4 and 9, an item
    // at 6 gives 2 from upper_bound, less 1 is index 1. The first start is 0, so the index cannot
    // fall below 0.
    const auto at = std::upper_bound(starts.begin(), starts.end(), item.start) - starts.begin() - 1;
    const std::size_t index = static_cast<std::size_t>(at);
    if (read[index] == Read::Faulty) continue;
    const CopyLine& line = lines[index];
    const std::uint64_t lineEnd = index + 1 < starts.size() ? starts[index + 1] : listText.size();
    // No item can end past the last line's end, which is that of the whole text; there the LF
    // inside the value gives the open quote away.
    std::optional<std::string> why;
    // A quoted item reads on to the next quote, past its line's end.
    if (item.end > lineEnd || item.value.find('\n') != std::string::npos) {
      why = "a quote that is not closed";
    } else if (read[index] == Read::Entry) {
      // A trailing comma lands here too: in `12,` the comma ends the first item and an empty
      // second one follows.
      why = "more than one entry; each goes on a line of its own, an id that holds a comma "
            "in quotes";
    }
    if (why) {
      reading.problems.push_back(CopyProblem{line.number, printable(line.text) + ": " + *why});
      // With `1,2` the 1 was already accepted when the 2 turns up, so it is withdrawn.
      std::erase_if(reading.entries,
                    [&](const CopyEntry& entry) { return entry.line == line.number; });
      read[index] = Read::Faulty;
    } else {
      reading.entries.push_back({line.number, item.value});
      read[index] = Read::Entry;
    }
  }
  return reading;
}

CopyChanges changesOf(const ListLayout& list, const CopyReading& copy) {
  const std::vector<std::string> entries = entriesOf(list);
  const std::set<std::string> onList(entries.begin(), entries.end());
  CopyChanges changes;
  std::set<std::string> inCopy;
  for (const CopyEntry& entry : copy.entries) {
    // The insert comes first so that inCopy also learns the ids already on the list; without that
    // the loop below would release them. Refusals are checked for new ids alone.
    if (!inCopy.insert(entry.id).second || onList.count(entry.id) != 0) continue;
    if (const std::optional<std::string> why = itemRefusal(entry.id)) {
      changes.problems.push_back(CopyProblem{entry.line, shownEntry(entry.id) + ": " + *why});
    } else {
      changes.entries.held.push_back(entry.id);
    }
  }
  for (const std::string& entry : onList) {
    if (inCopy.count(entry) == 0) changes.entries.released.insert(entry);
  }
  if (const std::optional<std::string> why = sizeRefusal(list, changes.entries)) {
    changes.problems.push_back({0, *why});
  }
  return changes;
}

}  // namespace tolvarn

/*
 * Builds new list bytes by cutting and joining the old ones at the positions ListLayout gives for
 * each item. withHeld inserts lines, withReleased drops items, and withChanges does the first and
 * then the second on a layout moved to fit. An item's span runs from its leading blanks through
 * its comma or line end, so joined spans form a valid line again. Nothing is written to a file
 * here; each function returns the whole text.
 */
#include "list/ListEdit.h"

#include "dos/DosText.h"
#include "input/NumberList.h"

namespace tolvarn {

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A view into list.bytes, valid only while the layout lives unchanged.
std::string_view spanOf(const ListLayout& list, const PlacedItem& item) {
  return std::string_view(list.bytes).substr(item.start, item.end - item.start);
}

// Whether the item closes its line: it ends with a line end, or nothing of
// what a run reads follows it.
bool closesLine(const ListLayout& list, std::size_t index) {
  if (index + 1 == list.items.size()) return true;
  const std::string_view span = spanOf(list, list.items[index]);
  return !span.empty() && isLineEnd(span.back());
}

// Gives the index of the first item on the same line.
std::size_t lineStartOf(const ListLayout& list, std::size_t index) {
  while (index > 0 && !closesLine(list, index - 1)) --index;
  return index;
}

// Data ends at the first Ctrl-Z, or at the end of the bytes without one.
std::size_t dataEnd(const std::string& bytes) {
  const std::size_t end = bytes.find(static_cast<char>(dos::EndOfFileByte));
  return end == std::string::npos ? bytes.size() : end;
}

// One line's items, those in `removed` left out.
std::string keptLine(const ListLayout& list, std::size_t first, std::size_t last,
                     const std::set<std::string>& removed) {
  std::string line;
  bool kept = false;
  for (std::size_t i = first; i <= last; ++i) {
    if (removed.count(list.items[i].value) != 0) continue;
    line += spanOf(list, list.items[i]);
    kept = true;
  }
  // With no item left the line end goes too, so no blank line stays to be read as an empty item.
  if (!kept) return {};
  const std::string_view lastSpan = spanOf(list, list.items[last]);
  // From "1,2,3" without 3 the spans leave "1,2,": the comma is dropped and the line end of the 3
  // put back.
  if (removed.count(list.items[last].value) != 0) {
    // The last item went: the comma before it goes too, its line end stays.
    if (line.ends_with(',')) line.pop_back();
    std::size_t ending = lastSpan.size();
    while (ending > 0 && isLineEnd(lastSpan[ending - 1])) --ending;
    line += lastSpan.substr(ending);
  }
  return line;
}

// Equal to the length senderIdOf cuts; a longer id could never match, so the two must change
// together.
constexpr std::size_t SenderIdColumns = 12;

}  // namespace

std::optional<std::string> itemRefusal(const std::string& id) {
  if (id.size() > SenderIdColumns) return "longer than the 12 columns of a sender id";
  // Quotes would not help, as the reader strips them before the marker is tested.
  if (isEndMarker(id)) return "the end marker itself";
  for (const char c : id) {
    if (c == '\r' || c == '\n' || c == '\0' || c == '"' ||
        static_cast<std::uint8_t>(c) == dos::EndOfFileByte) {
      return "holds a CR, LF, Ctrl-Z, NUL or double quote, which no list item can";
    }
  }
  return std::nullopt;
}

std::string itemText(const std::string& id) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (id.empty() || blank(id.front()) || blank(id.back()) || id.find(',') != std::string::npos) {
    return "\"" + id + "\"";
  }
  return id;
}

std::string withHeld(const ListLayout& list, const std::vector<std::string>& ids) {
  std::string lines;
  for (const std::string& id : ids) lines += itemText(id) + std::string(dos::LineEnd);
  const std::string& bytes = list.bytes;
  // The lines go before the whole marker line, even if entries share it: with "1,EOF" they stand
  // before the 1.
  if (list.marker) {
    const std::size_t at = list.items[lineStartOf(list, *list.marker)].start;
    return bytes.substr(0, at) + lines + bytes.substr(at);
  }
  const std::size_t at = dataEnd(bytes);
  const std::string before = at > 0 && !isLineEnd(bytes[at - 1]) ? std::string(dos::LineEnd) : "";
  return bytes.substr(0, at) + before + lines + "EOF" + std::string(dos::LineEnd) +
         bytes.substr(at);
}

std::string withReleased(const ListLayout& list, const std::set<std::string>& ids) {
  const std::size_t compared = list.marker ? *list.marker : list.items.size();
  std::string out;
  // Bytes before this offset are already copied or dropped; untouched lines are copied along with
  // the next touched one or at the end.
  std::size_t copied = 0;
  for (std::size_t first = 0; first < compared;) {
    std::size_t last = first;
    while (!closesLine(list, last)) ++last;
    bool touched = false;
    // Items from the marker on do not count, even when they equal a released id.
    for (std::size_t i = first; i <= last && i < compared; ++i) {
      touched = touched || ids.count(list.items[i].value) != 0;
    }
    if (touched) {
      out += list.bytes.substr(copied, list.items[first].start - copied);
      if (last >= compared) {
        // The marker's line: what stands from the marker on is never released.
        for (std::size_t i = first; i < compared; ++i) {
          if (ids.count(list.items[i].value) == 0) out += spanOf(list, list.items[i]);
        }
        // Copying resumes at the marker itself: "1,2,EOF" without 2 becomes "1,EOF".
        copied = list.items[compared].start;
        break;
      }
      out += keptLine(list, first, last, ids);
      copied = list.items[last].end;
    }
    first = last + 1;
  }
  return out + list.bytes.substr(copied);
}

std::string withChanges(const ListLayout& list, const std::vector<std::string>& held,
                        const std::set<std::string>& released) {
  // withHeld would add a marker to a list without one even for no ids, so it is not called then.
  if (held.empty()) return withReleased(list, released);
  ListLayout after;
  after.bytes = withHeld(list, held);
  // The index still fits, because the held lines are not entered as items; for the same reason
  // withReleased cannot take them out again.
  after.marker = list.marker;
  // The held lines went in at one place; what lay behind it moved by their length.
  const std::size_t insertedAt = list.marker ? list.items[lineStartOf(list, *list.marker)].start
                                             : after.bytes.size();
  const std::size_t inserted = after.bytes.size() - list.bytes.size();
  for (const PlacedItem& item : list.items) {
    const std::uint64_t shift = item.start >= insertedAt ? inserted : 0;
    after.items.push_back({item.value, item.start + shift, item.end + shift});
  }
  return withReleased(after, released);
}

}  // namespace tolvarn

#include "list/ListEdit.h"

#include "dos/DosText.h"
#include "input/NumberList.h"

namespace tolvarn {

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The NULs a run passes over behind a line end belong to that line's end.
bool endsLine(char c) { return isLineEnd(c) || c == '\0'; }

// A view into list.bytes, valid only while the layout lives unchanged.
std::string_view spanOf(const ListLayout& list, const PlacedItem& item) {
  return std::string_view(list.bytes).substr(item.start, item.end - item.start);
}

// Whether the item closes its line: it ends with a line end, or nothing of
// what a run reads follows it.
bool closesLine(const ListLayout& list, std::size_t index) {
  if (index + 1 == list.items.size()) return true;
  std::string_view span = spanOf(list, list.items[index]);
  while (!span.empty() && span.back() == '\0') span.remove_suffix(1);
  return !span.empty() && isLineEnd(span.back());
}

// Gives the index of the first item on the same line.
std::size_t lineStartOf(const ListLayout& list, std::size_t index) {
  while (index > 0 && !closesLine(list, index - 1)) --index;
  return index;
}

// Where new lines go: at the start of the end marker's line; without a
// marker, where a run stops reading (after the last item it reads, so that
// blanks, a Ctrl-Z or items past the 500th stay behind the new marker).
std::size_t insertionAt(const ListLayout& list) {
  if (list.marker) return list.items[lineStartOf(list, *list.marker)].start;
  return list.items.empty() ? 0 : list.items.back().end;
}

// Without a marker, where a CR must go so that the last item a run reads
// ends its line: before the LFs that end it, as an LF alone ends no item and
// a CR behind one is dropped. Nothing when no LF alone ends it.
std::optional<std::size_t> carriageReturnAt(const ListLayout& list) {
  if (list.marker) return std::nullopt;
  const std::size_t at = insertionAt(list);
  std::size_t first = at;
  while (first > 0 && list.bytes[first - 1] == '\n') --first;
  if (first == at || (first > 0 && list.bytes[first - 1] == '\r')) return std::nullopt;
  return first;
}

// Whether a new line at `at` needs a line end before it: a run ends an item
// at a CR or a comma.
bool needsLineEndBefore(const std::string& bytes, std::size_t at) {
  if (at == 0) return false;
  const char last = bytes[at - 1];
  if (last == '\r' || last == ',') return false;
  return !(last == '\n' && at >= 2 && bytes[at - 2] == '\r');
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
  if (!kept) return {};
  const std::string_view lastSpan = spanOf(list, list.items[last]);
  if (removed.count(list.items[last].value) != 0) {
    // The last item went: the comma before it goes too, its line end stays.
    if (line.ends_with(',')) line.pop_back();
    std::size_t ending = lastSpan.size();
    while (ending > 0 && endsLine(lastSpan[ending - 1])) --ending;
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
  if (isEndMarker(id)) return "the end marker itself";
  for (const char c : id) {
    if (c == '\r' || c == '\n' || c == '\0' || c == '"' ||
        static_cast<std::uint8_t>(c) == dos::EndOfFileByte) {
      return "holds a CR, LF, Ctrl-Z, NUL or double quote, which no list item can";
    }
  }
  // Other control bytes (ESC, a tab) an item could hold, but the activity
  // log shows each as `?` and a terminal would act on them: refused as well.
  for (const char c : id) {
    if (static_cast<std::uint8_t>(c) < 0x20 || c == '\x7f') {
      return "holds a control byte such as ESC or a tab, which no id on the list may hold";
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
  if (list.marker && ids.empty()) return list.bytes;
  std::string lines;
  for (const std::string& id : ids) lines += itemText(id) + std::string(dos::LineEnd);
  const std::string& bytes = list.bytes;
  const std::size_t at = insertionAt(list);
  if (list.marker) return bytes.substr(0, at) + lines + bytes.substr(at);
  std::string head = bytes.substr(0, at);
  if (const std::optional<std::size_t> cr = carriageReturnAt(list)) {
    head.insert(*cr, "\r");
  } else if (needsLineEndBefore(bytes, at)) {
    head += dos::LineEnd;
  }
  return head + lines + "EOF" + std::string(dos::LineEnd) + bytes.substr(at);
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
  if (held.empty() && list.marker) return withReleased(list, released);
  ListLayout after;
  after.bytes = withHeld(list, held);
  after.marker = list.marker;
  // The held lines went in at one place; what lay behind it moved by their length.
  const std::size_t insertedAt = insertionAt(list);
  const std::size_t inserted = after.bytes.size() - list.bytes.size();
  const std::optional<std::size_t> cr = carriageReturnAt(list);
  for (const PlacedItem& item : list.items) {
    if (cr) {
      // Every item lies before the new lines; the last one's line gained its CR.
      after.items.push_back({item.value, item.start + (item.start > *cr ? 1 : 0),
                             item.end + (item.end > *cr ? 1 : 0)});
      continue;
    }
    const std::uint64_t shift = list.marker && item.start >= insertedAt ? inserted : 0;
    after.items.push_back({item.value, item.start + shift, item.end + shift});
  }
  return withReleased(after, released);
}

}  // namespace tolvarn

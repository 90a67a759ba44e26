#include "list/ListRewrite.h"

#include "dos/DosText.h"
#include "input/FaxLogRecord.h"
#include "input/NumberList.h"

namespace tolvarn {

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The NULs a run passes over behind a line end belong to that line's end.
bool endsLine(char c) { return isLineEnd(c) || c == '\0'; }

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

// The pieces of a changed list, those of the list's own bytes next to each
// other made one.
class PieceBuilder {
 public:
  explicit PieceBuilder(const std::string& bytes) : bytes_(bytes) {}

  void copy(std::size_t from, std::size_t to) {
    if (from >= to) return;
    if (!text_.empty() && isCopy(text_.back()) && text_.back().to == from) {
      text_.back().to = to;
      return;
    }
    text_.push_back({{}, from, to});
  }
  void add(std::string_view text) {
    if (text.empty()) return;
    if (!text_.empty() && !isCopy(text_.back())) {
      text_.back().text += text;
      return;
    }
    text_.push_back({std::string(text), 0, 0});
  }
  bool endsWith(char c) const {
    if (text_.empty()) return false;
    const ListPiece& last = text_.back();
    return isCopy(last) ? bytes_[last.to - 1] == c : last.text.back() == c;
  }
  void popBack() {
    ListPiece& last = text_.back();
    if (isCopy(last)) {
      --last.to;
    } else {
      last.text.pop_back();
    }
    if (last.from == last.to && last.text.empty()) text_.pop_back();
  }
  ListText take() { return std::move(text_); }

  static bool isCopy(const ListPiece& piece) { return piece.from != piece.to; }

 private:
  const std::string& bytes_;
  ListText text_;
};

// One line's items, those in `removed` left out.
void keptLine(const ListLayout& list, std::size_t first, std::size_t last,
              const std::set<std::string>& removed, PieceBuilder& out) {
  bool kept = false;
  for (std::size_t i = first; i <= last; ++i) {
    if (removed.count(list.items[i].value) != 0) continue;
    out.copy(list.items[i].start, list.items[i].end);
    kept = true;
  }
  if (!kept) return;
  const std::string_view lastSpan = spanOf(list, list.items[last]);
  if (removed.count(list.items[last].value) != 0) {
    // The last item went: the comma before it goes too, its line end stays.
    if (out.endsWith(',')) out.popBack();
    std::size_t ending = lastSpan.size();
    while (ending > 0 && endsLine(lastSpan[ending - 1])) --ending;
    out.copy(list.items[last].start + ending, list.items[last].end);
  }
}

// New text put in at a place of the list's bytes.
struct Insertion {
  std::size_t at = 0;
  std::string text;
};

// The held ids' lines where they go, and what their place needs.
std::vector<Insertion> heldLines(const ListLayout& list, const std::vector<std::string>& ids) {
  if (list.marker && ids.empty()) return {};
  std::string lines;
  for (const std::string& id : ids) lines += itemText(id) + std::string(dos::LineEnd);
  const std::size_t at = insertionAt(list);
  if (list.marker) return {{at, lines}};
  std::vector<Insertion> insertions;
  if (const std::optional<std::size_t> cr = carriageReturnAt(list)) {
    insertions.push_back({*cr, "\r"});
  } else if (needsLineEndBefore(list.bytes, at)) {
    insertions.push_back({at, std::string(dos::LineEnd)});
  }
  insertions.push_back({at, lines + "EOF" + std::string(dos::LineEnd)});
  return insertions;
}

}  // namespace

std::optional<std::string> itemRefusal(const std::string& id) {
  if (id.size() > SenderIdColumns) return longerThanSenderId();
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

namespace {

ListText withReleased(const ListLayout& list, const std::set<std::string>& ids) {
  const std::size_t compared = list.entryCount();
  PieceBuilder out(list.bytes);
  std::size_t copied = 0;
  for (std::size_t first = 0; first < compared;) {
    std::size_t last = first;
    while (!closesLine(list, last)) ++last;
    bool touched = false;
    for (std::size_t i = first; i <= last && i < compared; ++i) {
      touched = touched || ids.count(list.items[i].value) != 0;
    }
    if (touched) {
      out.copy(copied, list.items[first].start);
      if (last >= compared) {
        // The marker's line: what stands from the marker on is never released.
        for (std::size_t i = first; i < compared; ++i) {
          if (ids.count(list.items[i].value) == 0) {
            out.copy(list.items[i].start, list.items[i].end);
          }
        }
        copied = list.items[compared].start;
        break;
      }
      keptLine(list, first, last, ids, out);
      copied = list.items[last].end;
    }
    first = last + 1;
  }
  out.copy(copied, list.bytes.size());
  return out.take();
}

// The insertions put into the pieces at their places; one whose place went
// with a removed line goes with it.
ListText withInsertions(const ListLayout& list, const ListText& pieces,
                        const std::vector<Insertion>& insertions) {
  PieceBuilder out(list.bytes);
  std::size_t next = 0;
  std::size_t copiedTo = 0;
  const auto putUpTo = [&](std::size_t upTo) {
    for (; next < insertions.size() && insertions[next].at <= upTo; ++next) {
      const std::size_t at = insertions[next].at;
      if (at == copiedTo || at == upTo) out.add(insertions[next].text);
    }
  };
  for (const ListPiece& piece : pieces) {
    if (!PieceBuilder::isCopy(piece)) {
      out.add(piece.text);
      continue;
    }
    putUpTo(piece.from);
    std::size_t from = piece.from;
    for (; next < insertions.size() && insertions[next].at < piece.to; ++next) {
      out.copy(from, insertions[next].at);
      from = insertions[next].at;
      out.add(insertions[next].text);
    }
    out.copy(from, piece.to);
    copiedTo = piece.to;
  }
  putUpTo(list.bytes.size());
  return out.take();
}

}  // namespace

ListText withChanges(const ListLayout& list, const EntryChanges& changes) {
  return withInsertions(list, withReleased(list, changes.released), heldLines(list, changes.held));
}

std::string textOf(const ListLayout& list, const ListText& text) {
  std::string bytes;
  for (const ListPiece& piece : text) {
    if (PieceBuilder::isCopy(piece)) {
      bytes.append(list.bytes, piece.from, piece.to - piece.from);
    } else {
      bytes += piece.text;
    }
  }
  return bytes;
}

}  // namespace tolvarn

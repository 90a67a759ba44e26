/*
 * Builds two sets of pieces: the new list out of the old file, and the old list out of the new
 * file. The first builder walks the changed text and records where each hole lands; the second
 * uses those offsets to point into the new file. They are matched by index, so each hole must be
 * placed exactly once and in order.
 */
#include "list/ListReplacement.h"

#include <algorithm>

namespace tolvarn {

namespace {

class ReplacementBuilder {
 public:
  explicit ReplacementBuilder(const ListLayout& list) : list_(list) {}

  void text(std::string_view bytes) {
    if (bytes.empty()) return;
    // Equal `from` and `to` mark a piece of text, so text that follows text joins it.
    if (!pieces_.empty() && pieces_.back().from == pieces_.back().to) {
      pieces_.back().text += bytes;
    } else {
      pieces_.push_back({std::string(bytes), 0, 0});
    }
    at_ += bytes.size();
  }
  void range(std::uint64_t from, std::uint64_t to) {
    if (from >= to) return;
    pieces_.push_back({{}, from, to});
    at_ += to - from;
  }

  // The list's bytes from `from` to `to`, its holes as the old file's.
  void copy(std::size_t from, std::size_t to) {
    while (from < to) {
      const ListHole* hole = holeIn(from, to);
      const std::size_t stop = hole != nullptr ? hole->at : to;
      text(std::string_view(list_.bytes).substr(from, stop - from));
      if (hole == nullptr) return;
      placeHole(*hole);
      // Steps over the one NUL that stands for the hole in `bytes`.
      from = hole->at + 1;
    }
  }
  // Of the bytes from `from` to `to` that a change removed, the holes.
  void keepHoles(std::size_t from, std::size_t to) {
    for (const ListHole* hole = holeIn(from, to); hole != nullptr; hole = holeIn(from, to)) {
      placeHole(*hole);
      from = hole->at + 1;
    }
  }

  std::uint64_t at() const { return at_; }
  const std::vector<std::uint64_t>& holesAt() const { return holesAt_; }
  std::vector<dos::FilePiece> take() { return std::move(pieces_); }

 private:
  const ListHole* holeIn(std::size_t from, std::size_t to) const {
    const auto found = std::lower_bound(
        list_.holes.begin(), list_.holes.end(), from,
        [](const ListHole& hole, std::size_t at) { return hole.at < at; });
    if (found == list_.holes.end() || found->at >= to) return nullptr;
    return &*found;
  }
  void placeHole(const ListHole& hole) {
    // Noted before range() moves at_ on, so it is the hole's first byte in the new file.
    holesAt_.push_back(at_);
    range(hole.from, hole.to);
  }

  const ListLayout& list_;
  std::vector<dos::FilePiece> pieces_;
  std::vector<std::uint64_t> holesAt_;  // where each hole went in the new file
  std::uint64_t at_ = 0;
};

}  // namespace

ListReplacement replacementOf(const ListLayout& before, const ListLayout& list,
                              const ListText& changed) {
  ReplacementBuilder out(list);
  std::size_t copied = 0;
  for (const ListPiece& piece : changed) {
    if (piece.from == piece.to) {
      out.text(piece.text);
      continue;
    }
    // The gap since the last copied piece is what the change removed; its holes go in before the
    // next bytes, which keeps them in order.
    out.keepHoles(copied, piece.from);
    out.copy(piece.from, piece.to);
    copied = std::max(copied, piece.to);
  }
  out.keepHoles(copied, list.bytes.size());
  // Where the untouched rest begins in the new file. If 40 bytes of a 100-byte file were read and
  // the new text takes 52, the rest moves from 40-100 to 52-112.
  const std::uint64_t tailAt = out.at();
  out.range(before.read, before.size);

  // The old list from the new one: its bytes, and its holes and the rest
  // where they went.
  ReplacementBuilder back(before);
  std::size_t from = 0;
  for (std::size_t k = 0; k < before.holes.size(); ++k) {
    const ListHole& hole = before.holes[k];
    back.text(std::string_view(before.bytes).substr(from, hole.at - from));
    // If 5 new bytes went in ahead of a hole at 10, it now starts at 15 and is taken back from
    // there, at its old length.
    const std::uint64_t at = out.holesAt()[k];
    back.range(at, at + (hole.to - hole.from));
    from = hole.at + 1;
  }
  // Text comes from `before` and not from `list`, whose lines may have been given CRs that the old
  // file did not have.
  back.text(std::string_view(before.bytes).substr(from));
  back.range(tailAt, tailAt + (before.size - before.read));
  return {out.take(), back.take()};
}

}  // namespace tolvarn

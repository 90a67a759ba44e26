/*
 * Reads the number list twice: first item by item through the item reader, noting the file offset
 * before and after each read, then as raw bytes from the start to the end of the last item.
 * CompactReading takes those bytes block by block, folds long NUL runs into holes and turns the
 * items' file offsets into places in the shortened bytes. Its blocks must come in file order, with
 * one finish() after the last. The functions at the end give CRs to a list that has bare LFs and
 * shift its holes to match.
 */
#include "list/ListLayout.h"

#include <algorithm>
#include <vector>

#include "dos/DosText.h"
#include "errors/Attempt.h"
#include "errors/RaiseError.h"
#include "input/ItemReader.h"
#include "input/NumberList.h"
#include "input/ReadPosition.h"
#include "list/TextOnChannel.h"

namespace tolvarn {

namespace {

std::uint64_t positionOf(ChannelTable& channels) {
  const std::optional<std::uint64_t> position = readPosition(channels, NumberListChannel);
  if (!position) RaiseError(error::BadFileMode);
  return *position;
}

// A run of NULs this long is held as a hole.
constexpr std::uint64_t HoleLength = 64 * 1024;

// The file's bytes up to `count` into the layout, in blocks, long runs of
// NULs as holes; the items' places, read in the file, made places in the
// bytes. A run of NULs is cut where an item begins or ends.
class CompactReading {
 public:
  explicit CompactReading(ListLayout& layout) : layout_(layout) {
    for (const PlacedItem& item : layout.items) {
      bounds_.push_back(item.start);
      bounds_.push_back(item.end);
    }
    std::sort(bounds_.begin(), bounds_.end());
    // One item's end is as a rule the next one's start, so items at 0-5 and 5-12 leave the bounds
    // 0, 5, 12. take() steps past one bound per match and needs them strictly rising.
    bounds_.erase(std::unique(bounds_.begin(), bounds_.end()), bounds_.end());
  }

  void take(std::span<const std::uint8_t> block) {
    for (std::size_t i = 0; i < block.size();) {
      if (next_ < bounds_.size() && bounds_[next_] == at_) {
        // NULs still pending lie before the bound, so they go into the bytes first; otherwise the
        // recorded place would come out too low.
        endNuls();
        placed_.push_back(layout_.bytes.size());
        ++next_;
        continue;
      }
      // Up to the next bound or the block's end, a run of one kind.
      std::size_t stop = block.size();
      if (next_ < bounds_.size()) {
        // The next bound is still ahead of at_ here, so the difference is above zero and the loop
        // moves on. With i at 20, at_ at 100 and a bound at 130, the run stops at 50 in the block.
        stop = static_cast<std::size_t>(std::min<std::uint64_t>(stop, i + (bounds_[next_] - at_)));
      }
      const bool nul = block[i] == 0;
      const auto run = std::find_if(block.begin() + static_cast<std::ptrdiff_t>(i),
                                    block.begin() + static_cast<std::ptrdiff_t>(stop),
                                    [nul](std::uint8_t b) { return (b == 0) != nul; });
      const std::size_t end = static_cast<std::size_t>(run - block.begin());
      if (nul) {
        // The count carries over from block to block: a run of 64 KB spans at least four blocks of
        // 16 KB and is still seen as one.
        if (nuls_ == 0) nulsFrom_ = at_;
        nuls_ += end - i;
      } else {
        endNuls();
        layout_.bytes.append(reinterpret_cast<const char*>(block.data() + i), end - i);
      }
      at_ += end - i;
      i = end;
    }
  }

  void finish() {
    endNuls();
    // The last item's end usually equals the end of the bytes, where take() has no byte left to
    // meet it at, so it is placed here.
    while (next_ < bounds_.size() && bounds_[next_] == at_) {
      placed_.push_back(layout_.bytes.size());
      ++next_;
    }
    layout_.read = at_;
    // Until now the items hold offsets in the file; from here on they hold places in `bytes`,
    // which differ behind a hole.
    for (PlacedItem& item : layout_.items) {
      item.start = placeOf(item.start);
      item.end = placeOf(item.end);
    }
  }

 private:
  // Closes the pending run: 100000 NULs become one NUL and a hole that keeps their file offsets,
  // while 10 stay 10 NULs. With none pending it adds nothing, so it may be called at any bound.
  void endNuls() {
    if (nuls_ >= HoleLength) {
      layout_.holes.push_back({layout_.bytes.size(), nulsFrom_, nulsFrom_ + nuls_});
      layout_.bytes += '\0';
    } else {
      layout_.bytes.append(static_cast<std::size_t>(nuls_), '\0');
    }
    nuls_ = 0;
  }

  std::uint64_t placeOf(std::uint64_t inFile) const {
    const auto found = std::lower_bound(bounds_.begin(), bounds_.end(), inFile);
    const std::size_t index = static_cast<std::size_t>(found - bounds_.begin());
    // A bound that the bytes never reached, as when the file ended early, falls at their end.
    return index < placed_.size() ? placed_[index] : layout_.bytes.size();
  }

  ListLayout& layout_;
  std::vector<std::uint64_t> bounds_;
  std::vector<std::uint64_t> placed_;  // each bound's place in the bytes
  std::size_t next_ = 0;
  std::uint64_t at_ = 0;
  std::uint64_t nuls_ = 0;
  std::uint64_t nulsFrom_ = 0;
};

// The file's first `count` bytes into the layout, and its size.
void readBytes(ChannelTable& channels, std::uint64_t count, ListLayout& layout) {
  const Channel& open = *channels.find(NumberListChannel);
  dos::FileSystem& files = channels.files();
  // These seeks move the file position, so the items must have been read by now.
  const dos::Result<std::uint64_t> end = files.seek(open.handle, dos::SeekFrom::End, 0);
  if (!end.ok() || !files.seek(open.handle, dos::SeekFrom::Start, 0).ok())
    RaiseError(error::PathFileAccessError);
  layout.size = end.value();
  CompactReading reading(layout);
  // Small enough for the DOS build's heap.
  std::vector<std::uint8_t> block(16 * 1024);
  for (std::uint64_t done = 0; done < count;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), count - done));
    const dos::Result<std::size_t> got =
        files.read(open.handle, std::span<std::uint8_t>(block.data(), want));
    if (!got.ok()) RaiseError(error::PathFileAccessError);
    // A file shorter than `count` ends the loop here, which would otherwise go on asking for the
    // rest; `read` then tells how far the bytes really go.
    if (got.value() == 0) break;
    reading.take(std::span<const std::uint8_t>(block.data(), got.value()));
    done += got.value();
  }
  reading.finish();
}

std::size_t dataEnd(const std::string& bytes) {
  const std::size_t end = bytes.find(static_cast<char>(dos::EndOfFileByte));
  return end == std::string::npos ? bytes.size() : end;
}

}  // namespace

ListLayout emptyListLayout() {
  ListLayout layout;
  layout.bytes = "EOF" + std::string(dos::LineEnd);
  layout.items.push_back({"EOF", 0, layout.bytes.size()});
  layout.size = layout.bytes.size();
  // With `read` equal to `size` there is no rest of an old file to carry over.
  layout.read = layout.size;
  layout.marker = 0;
  return layout;
}

ListLayout listLayout(ChannelTable& channels) {
  ListLayout layout;
  std::string item;
  std::string* const target[] = {&item};
  while (!layout.marker && layout.items.size() < MaxNumberListItems) {
    const std::uint64_t start = positionOf(channels);
    const std::optional<ErrorNumber> failed =
        failureOf([&] { readItems(channels, NumberListChannel, target); });
    // Running out of data is the normal end of a list without a marker; the items read so far
    // stand.
    if (failed == error::InputPastEndOfFile) break;
    if (failed) RaiseError(*failed);
    layout.items.push_back({item, start, positionOf(channels)});
    if (isEndMarker(item)) layout.marker = layout.items.size() - 1;
  }
  // What lies behind the last item read is no change's: it is copied as it is.
  readBytes(channels, layout.items.empty() ? 0 : layout.items.back().end, layout);
  return layout;
}

ListLayout listLayoutOfText(ChannelTable& channels, dos::HostAccess& host,
                            const std::string& bytes) {
  ListLayout layout;
  withTextOnListChannel(channels, host, bytes, [&] { layout = listLayout(channels); });
  return layout;
}

bool withoutCarriageReturns(const std::string& bytes) {
  const std::size_t end = dataEnd(bytes);
  // A search that finds nothing gives npos, which counts as past the end: "A\nB\n" passes, "AB"
  // fails for want of an LF, and a CR behind the Ctrl-Z does not matter.
  return bytes.find('\r') >= end && bytes.find('\n') < end;
}

std::string withCarriageReturns(const std::string& bytes) {
  const std::size_t end = dataEnd(bytes);
  std::string converted;
  for (std::size_t i = 0; i < end; ++i) {
    // No look is taken at the byte before, so the bytes should first have passed
    // withoutCarriageReturns. "A\nB\n" grows from 4 bytes to 6.
    if (bytes[i] == '\n') converted += '\r';
    converted += bytes[i];
  }
  return converted + bytes.substr(end);
}

std::vector<ListHole> holesWithCarriageReturns(const ListLayout& list) {
  const std::size_t end = dataEnd(list.bytes);
  std::vector<ListHole> holes = list.holes;
  std::size_t lineFeeds = 0;
  std::size_t counted = 0;
  for (ListHole& hole : holes) {
    // The holes lie in rising order, so each count starts where the last one stopped. A hole
    // behind the Ctrl-Z moves by the LFs before it alone, as no CR goes in after it.
    const std::size_t upTo = std::min(hole.at, end);
    if (upTo > counted) {
      lineFeeds += static_cast<std::size_t>(
          std::count(list.bytes.begin() + static_cast<std::ptrdiff_t>(counted),
                     list.bytes.begin() + static_cast<std::ptrdiff_t>(upTo), '\n'));
      counted = upTo;
    }
    // In "A\n", hole, "B" the hole moves from 2 to 3. Its `from` and `to` stay, being offsets in
    // the file.
    hole.at += lineFeeds;
  }
  return holes;
}

}  // namespace tolvarn

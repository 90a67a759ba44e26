#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "channels/ChannelTable.h"
#include "dos/HostAccess.h"

namespace tolvarn {

// One item of the number list and the bytes of the file it was read from:
// from where its read began to where the next read begins, past the comma
// or line end that closed it.
struct PlacedItem {
  std::string value;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// A long run of NULs of the file, which `bytes` holds as one NUL at `at`:
// a run passes over NULs, so the list reads the same, and the file's size
// costs no memory.
struct ListHole {
  std::size_t at = 0;
  std::uint64_t from = 0;  // where it lies in the file
  std::uint64_t to = 0;
};

// The items a run reads, where they lie in `bytes`: up to the end marker or
// the last item a run reads (MaxNumberListItems), and the file's bytes up to the end of the last one read,
// its long runs of NULs held as holes. What follows (text after the marker,
// items past the 500th, holes and blanks to the end of a long file) no
// change touches: it is kept from the file itself.
struct ListLayout {
  std::string bytes;
  std::vector<ListHole> holes;
  std::uint64_t read = 0;  // where in the file `bytes` ends
  std::uint64_t size = 0;  // the whole file's
  std::vector<PlacedItem> items;
  std::optional<std::size_t> marker;  // the end marker's index among the items

  // How many items a run compares: those before the marker, or every one
  // it reads when there is none.
  std::size_t entryCount() const { return marker ? *marker : items.size(); }
};

// The list of no entries, as a missing list is made: its end marker alone.
ListLayout emptyListLayout();

// Reads the list open on its channel through the item reader, as a run
// does, then its bytes from the start to the end of the last item read, in
// blocks. Raises what a run's reading would,
// the end of the data aside; 54 for a list that is a device, which has no
// bytes to rewrite.
ListLayout listLayout(ChannelTable& channels);
// The same of a list's bytes that are not on the drive, read as a run would
// read them were they the list.
ListLayout listLayoutOfText(ChannelTable& channels, dos::HostAccess& host,
                            const std::string& bytes);

// Whether the file's data (up to a Ctrl-Z) has LFs and no CR at all: then
// its LFs end no line and the whole list reads as one item.
bool withoutCarriageReturns(const std::string& bytes);
// The same bytes with each LF of the data made a CR LF.
std::string withCarriageReturns(const std::string& bytes);
// The holes of a list where its bytes got their CRs.
std::vector<ListHole> holesWithCarriageReturns(const ListLayout& list);

}  // namespace tolvarn

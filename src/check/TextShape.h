#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "channels/ChannelTable.h"

namespace tolvarn {

// How the lines of a text file are made, as far as items see its data: the
// line ends, a byte-order mark, and the lines that end in a tab or a blank.
// Lines count from 1; a CR LF, a CR alone and a LF alone each end one.
struct TextShape {
  // The byte-order mark the data begins with, as its bytes in hex ("EF BB BF"
  // for UTF-8, "FF FE" or "FE FF" for UTF-16, whose NULs items pass over);
  // empty when there is none.
  std::string byteOrderMark;
  std::size_t lines = 0;  // a last line without a line end included
  std::size_t crLfEnds = 0;
  std::size_t lfEnds = 0;       // LF alone: items run on across it
  std::size_t crEnds = 0;       // CR alone: items end there as at CR LF
  std::size_t firstLfLine = 0;  // 0 when there is none
  std::size_t firstCrLine = 0;
  std::vector<std::size_t> tabEndedLines;    // the last byte before the line end is a tab
  std::vector<std::size_t> blankEndedLines;  // ... is a blank
};

// Reads the rest of an input channel's data, up to its end (a Ctrl-Z in a
// file ends it, NUL bytes are passed over, as for items), but no further
// than MaxShapeBytes. Raises as a read of items does.
constexpr std::size_t MaxShapeBytes = 1 << 20;
TextShape readTextShape(ChannelTable& channels, int channel);

}  // namespace tolvarn

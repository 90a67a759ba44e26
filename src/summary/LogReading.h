#pragma once

#include "dos/FileSystem.h"
#include "summary/LogTally.h"

namespace tolvarn {

// Reads an open file or pipe to its end in large blocks and hands its lines
// to the tally: a LF ends a line and a CR before it goes with it; a last
// line without a line end (a torn one) counts as a line too. Raises what a
// failed read of a file raises, and CompressedLog, before any line counts,
// when the file begins as a compressed one.
void readLog(dos::FileSystem& files, dos::Handle handle, LogTally& tally);

}  // namespace tolvarn

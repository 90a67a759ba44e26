#pragma once

#include <sys/stat.h>

#include "dos/Result.h"

namespace tolvarn::dos::posix {

// Only a regular file that may be written can be emptied or deleted: a
// directory or a system entry (FIFO, socket, device node) is refused as DOS
// refuses them, and the owner-write bit is the read-only mark for every
// user, root included.
Result<void> checkWritableFile(const struct stat& status);

}  // namespace tolvarn::dos::posix

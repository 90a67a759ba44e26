#pragma once

#include <string>

#include "input/ByteSource.h"

namespace tolvarn {

// Scans one item from the bytes and cuts its value. Raises 62 when no data is
// left where the item begins, 5 when its raw text exceeds MaxItemLength.
std::string scanItem(ByteSource& bytes);

}  // namespace tolvarn

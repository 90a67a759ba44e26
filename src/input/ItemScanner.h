#pragma once

#include <cstddef>
#include <string>

#include "input/ByteSource.h"

namespace tolvarn {

// The most bytes of raw text one item may hold.
constexpr std::size_t MaxItemLength = 32766;

// Scans one item from the bytes and cuts its value. Raises 62 when no data is
// left where the item begins, 5 when its raw text exceeds MaxItemLength.
std::string scanItem(ByteSource& bytes);

}  // namespace tolvarn

#pragma once

#include <cstdint>
#include <source_location>

#include "errors/ErrorNumber.h"

namespace tolvarn {

// A raised error number on its way to the one place that handles it. It also
// names the failing operation by a fixed address pair for the fatal-stop line.
struct RaisedError {
  ErrorNumber number;
  std::uint16_t segment;
  std::uint16_t offset;
};

// Abandons the operation in progress for good.
[[noreturn]] void RaiseError(ErrorNumber number,
                             std::source_location where = std::source_location::current());

}  // namespace tolvarn

#pragma once

#include <cstdint>

#include "errors/ErrorNumber.h"

namespace tolvarn {

// A raised error number on its way to the one place that handles it. It also
// names the failing operation by a fixed address pair for the fatal-stop line.
struct RaisedError {
  ErrorNumber number;
  std::uint16_t segment;
  std::uint16_t offset;
};

// Where a raise is written, taken at the call as std::source_location
// would take it; the compilers' builtins, since clang 14 with libstdc++ 12
// has no std::source_location.
struct SourcePlace {
  const char* file;
  unsigned line;

  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// Abandons the operation in progress for good.
[[noreturn]] void RaiseError(ErrorNumber number, SourcePlace where = SourcePlace::current());

}  // namespace tolvarn

#pragma once

#include <optional>

#include "errors/ErrorNumber.h"
#include "errors/RaiseError.h"

namespace tolvarn {

// The number an operation raised, or nothing when it ran to its end. A run
// ends on its first failure, in one place; the setup checker instead reports
// each failure a run would meet and goes on, and the closing line of a failed
// run must not fail the ending. Both come through here.
template <typename Operation>
std::optional<ErrorNumber> failureOf(Operation&& operation) {
  try {
    operation();
  } catch (const RaisedError& raised) {
    return raised.number;
  }
  return std::nullopt;
}

}  // namespace tolvarn

#pragma once

#include <cstdint>

namespace tolvarn {

// How the process ends, as a batch file reads it (the errorlevel). Every
// place that ends a run or an option ends with one of these.
enum class ExitStatus : std::uint8_t {
  BrokenOff = 0,   // a run broken off by Ctrl+Break
  Answered = 0,    // an option did what it was asked
  Forward = 1,     // a decided run: the sender is not on the number list
  Doubtful = 1,    // --check: something in the setup looks wrong
  Hold = 2,        // a decided run: the sender is on the number list
  Failed = 3,      // a failure ended the run, or the option did nothing
  FatalStop = 255  // a failure that could not be handled
};

// The code the process exits with.
constexpr int exitCodeOf(ExitStatus status) { return static_cast<int>(status); }

}  // namespace tolvarn

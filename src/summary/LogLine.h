#pragma once

#include <cstdint>
#include <string_view>

#include "summary/LogDay.h"

namespace tolvarn {

// What one line of the activity log is, read back by its texts.
struct LogLine {
  enum class Kind {
    Header,     // the log was started anew
    Spacer,     // the blank line after a header
    Forwarded,  // an entry: a fax forwarded
    Held,       // an entry: a fax not forwarded
    Failure,    // a line of the error trap that begins a failure
    Hint,       // a path hint of the error trap, which belongs to the failure before it
    Unknown,    // nothing this program writes
  };
  Kind kind = Kind::Unknown;
  LogDay day = 0;           // Header, Forwarded, Held
  std::uint32_t time = 0;   // the same, as hhmmss
  std::string_view sender;  // Forwarded, Held: the sender id as written
};

// The line without its line end.
LogLine readLogLine(std::string_view line);

}  // namespace tolvarn

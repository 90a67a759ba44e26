#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "channels/StandardOutput.h"
#include "core/ExitStatus.h"
#include "dos/FileSystem.h"
#include "errors/Attempt.h"
#include "errors/ErrorNumber.h"

namespace tolvarn {

// How every option answers. The answer goes to standard output whole, or
// the option fails: a script that reads it would read nothing, or half.

// Writes the answer: `done` when it went out whole; Failed, with a line on
// standard error, when standard output would not take it all.
ExitStatus answer(dos::FileSystem& files, std::string_view text,
                  ExitStatus done = ExitStatus::Answered);

// The line that says the answer did not go out whole; Failed.
ExitStatus answerFailed(dos::FileSystem& files, ErrorNumber failed);

// The same for an answer that `making` hands over in parts, each written as
// it comes, so that a long one is never held whole.
template <typename Making>
ExitStatus answerInParts(dos::FileSystem& files, Making&& making) {
  const std::optional<ErrorNumber> failed =
      failureOf([&] { making([&](std::string_view part) { writeAnswer(files, part); }); });
  return failed ? answerFailed(files, *failed) : ExitStatus::Answered;
}

// Tells the user on standard error, after "tolvarn: ": `text` ends its line.
void tell(dos::FileSystem& files, std::string_view text);

}  // namespace tolvarn

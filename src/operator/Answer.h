#pragma once

#include <new>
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

// Tells the user on standard error, after MessageStart: `text` ends its line.
void tell(dos::FileSystem& files, std::string_view text);

// How an option ends once it has said on standard error why it did nothing
// (or put back what it did): the dispatch catches it, and the option exits
// as Failed.
struct OptionFailed {};

// Tells why, then ends the option: `text` ends its line.
[[noreturn]] void failOption(dos::FileSystem& files, std::string_view text);

// The line of an option that ran out of memory, written without asking for
// any: the memory that was had may not be had again.
void tellOutOfMemory(dos::FileSystem& files, std::string_view option);

// Runs the front end of the option named `option` to its end: its status,
// or Failed when it ended by OptionFailed or ran out of memory.
template <typename FrontEnd>
ExitStatus optionStatus(dos::FileSystem& files, std::string_view option, FrontEnd&& frontEnd) {
  try {
    return frontEnd();
  } catch (const OptionFailed&) {
    return ExitStatus::Failed;
  } catch (const std::bad_alloc&) {
    tellOutOfMemory(files, option);
    return ExitStatus::Failed;
  }
}

}  // namespace tolvarn

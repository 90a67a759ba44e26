#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "operator/OptionTable.h"
#include "summary/SummaryRequest.h"

namespace tolvarn {

// What the command line asks for. A run takes no arguments: an argument that
// does not begin with "-" (and every one after "--") is passed over, as it
// always was, so that a batch file or a hook that passes a path still gets a
// run. One that begins with "-" and is no option is refused, so that a
// mistyped option never runs. Options take their values as --since=DATE or
// --since DATE, and are written out whole.
struct Command {
  Action action = Action::Run;
  SummaryRequest summary;  // for Summary
  // For Hold and Release: the ids in the order given; "-" stands for the
  // lines of standard input.
  std::vector<std::string> ids;
  // For Check, List and Edit, which take no operand: a note for each one
  // given, that it is ignored, for standard error.
  std::vector<std::string> ignored;
  // What is wrong, for the user; empty when the command line is taken.
  std::string refusal;
  // With any action: the work done in a session of its own and ended past
  // this many seconds (--time-limit).
  std::optional<std::chrono::seconds> timeLimit;

  bool refused() const { return !refusal.empty(); }
};

// --help before --version before the others, wherever they stand; of the
// others one at most.
Command commandOf(std::span<const std::string> arguments);

}  // namespace tolvarn

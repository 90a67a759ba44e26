#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "summary/SummaryRequest.h"

namespace tolvarn {

// What the command line asks for. A run takes no arguments: an argument that
// does not begin with "-" (and every one after "--") is passed over, as it
// always was, so that a batch file or a hook that passes a path still gets a
// run. One that begins with "-" and is no option is refused, so that a
// mistyped option never runs. Options take their values as --since=DATE or
// --since DATE, and are written out whole.
enum class Option { Run, Help, Version, Check, List, Summary, Hold, Release, Edit, Refused };

struct Command {
  Option option = Option::Run;
  SummaryRequest summary;  // for Summary
  // For Hold and Release: the ids in the order given; "-" stands for the
  // lines of standard input.
  std::vector<std::string> ids;
  // For Check, List and Edit, which take no operand: a note for each one
  // given, that it is ignored, for standard error.
  std::vector<std::string> ignored;
  std::string refusal;     // for Refused: what is wrong, for the user
  // With any option and with a run: the work done in a session of its own,
  // ended past this many seconds (--time-limit).
  std::optional<std::chrono::seconds> timeLimit;
};

// --help before --version before the others, wherever they stand; of the
// others one at most.
Command commandOf(std::span<const std::string> arguments);

// What --help and --version print (the version in the GNU form: name and
// version, copyright, licence), and the line a refusal ends with. These,
// the options' answers and the closing line of a failed run are text for the
// host's user and its tools, so their lines end as the host's tools expect:
// in LF alone. The screen, the stops and the files keep their CR LF.
std::string_view helpText();
std::string_view usageLine();
std::string versionText();

}  // namespace tolvarn

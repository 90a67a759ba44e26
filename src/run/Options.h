#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tolvarn {

// What the command line asks for. A run takes no arguments; these options
// are the only ones known, and every other argument is passed over, as it
// always was, so that a batch file that passes something still gets a run.
enum class Option { Run, Help, Version, Check };

// --help before --version before --check, wherever they stand.
Option optionOf(std::span<const std::string> arguments);

// What --help and --version print; the version in the GNU form (name and
// version, copyright, licence). These, the setup checker and the closing
// line of a failed run are text for the host's user and its tools, so their
// lines end as the host's tools expect: in LF alone. The screen, the stops and
// the files keep their CR LF.
std::string_view helpText();
std::string versionText();

}  // namespace tolvarn

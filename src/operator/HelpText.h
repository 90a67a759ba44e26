#pragma once

#include <string>
#include <string_view>

#include "operator/OptionTable.h"

namespace tolvarn {

// What --help and --version print (the version in the GNU form: name and
// version, copyright, licence), and the line a refusal ends with. These,
// the options' answers and the closing line of a failed run are text for the
// host's user and its tools, so their lines end as the host's tools expect:
// in LF alone. The screen, the stops and the files keep their CR LF.
// The help names the editor --edit falls back to on this host.
std::string helpText(std::string_view fallbackEditor);
// An option's lines of --help as helpText shows them.
std::string helpLines(const OptionRow& row, std::string_view fallbackEditor);
std::string_view usageLine();
std::string versionText();

}  // namespace tolvarn

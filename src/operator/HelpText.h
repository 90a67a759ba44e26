#pragma once

#include <string>
#include <string_view>

namespace tolvarn {

// What --help and --version print (the version in the GNU form: name and
// version, copyright, licence), and the line a refusal ends with. These,
// the options' answers and the closing line of a failed run are text for the
// host's user and its tools, so their lines end as the host's tools expect:
// in LF alone. The screen, the stops and the files keep their CR LF.
std::string_view helpText();
std::string_view usageLine();
std::string versionText();

}  // namespace tolvarn

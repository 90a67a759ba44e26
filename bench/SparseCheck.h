// tolvarn --check on files that are mostly holes, which a check must not read.
#pragma once

#include <ostream>
#include <string>

namespace bench {

// Times `tolvarn --check` in a case directory under `root` whose number list,
// then whose fax log, is 3 GiB long with all but its first bytes a hole, and
// prints the median of `runs` runs of each. Throws when a check fails.
void timeSparseChecks(const std::string& tolvarn, const std::string& root, int runs,
                      std::ostream& out);

}  // namespace bench

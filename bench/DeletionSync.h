// What the sync of a directory after a deletion costs, the one call a decided
// run spends so that its fax log stays deleted through a power cut.
#pragma once

#include <ostream>
#include <string>

namespace bench {

// Deletes `rounds` small files in a directory under `root`, each by unlink
// alone and by unlink and the directory's fsync in turns, and prints the
// medians and their difference. Throws when a call fails.
void timeDeletionSync(const std::string& root, int rounds, std::ostream& out);

}  // namespace bench

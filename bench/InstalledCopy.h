// The programs as an installation leaves them.
#pragma once

#include <string>

namespace bench {

// Writes a copy of the program at `path` into `directory`, whole, with one
// write, and returns the copy's path. A program just linked sits in the page
// cache in the small pieces the linker wrote it in, and every start then pays
// for mapping them; an installed program (unpacked in large blocks, or read
// back from disk) does not. Both contenders run from such copies, so the
// figures compare the programs and not how they came to be on disk.
std::string installedCopy(const std::string& path, const std::string& directory);

}  // namespace bench

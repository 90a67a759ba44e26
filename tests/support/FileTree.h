#pragma once

// A scratch tree as the tests of the built program describe it: relative
// paths and their contents, with a few contents standing for what is no
// ordinary file.

#include <map>
#include <string>

#include "support/ScratchDir.h"

namespace tolvarn::test {

// Path -> bytes. A path ending in "/" is a directory; the bytes "<socket>"
// and "<fifo>" make a socket or a FIFO, "<symlink:TARGET>" a symbolic link
// to TARGET, "<hardlink:PATH>" a second name of PATH in the tree,
// "<readonly:BYTES>" a file of BYTES whose owner may not write it.
using Files = std::map<std::string, std::string>;

// `files` with `changes` made: "<none>" takes a path away.
Files changed(Files files, const Files& changes);

// Makes the tree in `dir`, with the directories each path needs.
void writeFiles(const ScratchDir& dir, const Files& files);

}  // namespace tolvarn::test

#pragma once

#include <string_view>

#include "dos/FileSystem.h"

namespace tolvarn {

// The stops' own output: byte by byte to standard output, wherever it is
// redirected. Nothing here can fail.
void writeStandardOutput(dos::FileSystem& files, std::string_view text);

// Text for the person or tool that started the program (the options' output,
// the closing line of a failed run), in as few writes as the handle takes.
// What the handle refuses is dropped, and nothing is raised; false when not
// all of it was written (a full disk, /dev/full).
bool writeToHandle(dos::FileSystem& files, dos::Handle handle, std::string_view text);

// An option's answer, which is worth nothing unless it arrives whole: a write
// that stores nothing raises 61 (57 on a device), one that is refused raises
// what a failed file write raises. A reader that has gone (a pipe to head)
// wants no more: the answer ends there, quietly.
void writeAnswer(dos::FileSystem& files, std::string_view text);

}  // namespace tolvarn

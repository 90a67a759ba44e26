#pragma once

#include <string>

#include "dos/FileSystem.h"
#include "dos/Result.h"

namespace tolvarn {

// Every byte a handle gives from where it stands to its end; the DOS error
// of the read that failed, and then nothing.
dos::Result<std::string> readToEnd(dos::FileSystem& files, dos::Handle handle);

}  // namespace tolvarn

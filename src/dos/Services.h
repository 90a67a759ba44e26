#pragma once

#include "dos/Clock.h"
#include "dos/Console.h"
#include "dos/FileSystem.h"
#include "dos/HostAccess.h"
#include "dos/Keyboard.h"
#include "dos/Process.h"

namespace tolvarn::dos {

// Everything the program asks of the system: in DOS terms, and beside them
// the little it asks of the host in the host's own.
struct Services {
  FileSystem& files;
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
  Process& process;
  HostAccess& host;
};

}  // namespace tolvarn::dos

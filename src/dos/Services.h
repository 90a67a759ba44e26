#pragma once

#include "dos/Clock.h"
#include "dos/Console.h"
#include "dos/FileSystem.h"
#include "dos/Keyboard.h"
#include "dos/Process.h"

namespace tolvarn::dos {

// Everything the program asks of the system, in DOS terms.
struct Services {
  FileSystem& files;
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
  Process& process;
};

}  // namespace tolvarn::dos

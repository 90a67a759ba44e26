#pragma once

#include <memory>
#include <span>

#include "dos/ProgramArguments.h"
#include "dos/Services.h"

namespace tolvarn::dos {

// The services of the machine the program runs on; each host implementation
// defines create().
class Host {
 public:
  virtual ~Host() = default;
  virtual Services services() = 0;
  // The arguments after the program's name. `given` is main's argv, which a
  // host whose command line is not in the files' code page reads afresh.
  virtual ProgramArguments arguments(std::span<char* const> given) = 0;

  static std::unique_ptr<Host> create();
};

}  // namespace tolvarn::dos

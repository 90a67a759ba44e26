#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dos/Services.h"

namespace tolvarn::dos {

// The command line as DOS hands it over: in the code page of the files, so
// that an id given there is the bytes the number list holds.
struct ProgramArguments {
  std::vector<std::string> values;
  // When an argument holds a character that code page lacks (it stands as
  // '?'): what to tell the user.
  std::optional<std::string> inexact;
};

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

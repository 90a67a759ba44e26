#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvarn::dos {

// The command line as DOS hands it over: in the code page of the files, so
// that an id given there is the bytes the number list holds.
struct ProgramArguments {
  std::vector<std::string> values;
  // When an argument holds a character that code page lacks (it stands as
  // '?'): what to tell the user.
  std::optional<std::string> inexact;
};

}  // namespace tolvarn::dos

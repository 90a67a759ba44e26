#pragma once

#include <map>
#include <string>

namespace tolvarn::test {

struct BinaryRun {
  int exitCode = -1;   // -1 when the process did not exit normally
  std::string output;  // everything written to standard output
};

// Runs the built program as a batch file would: in `directory`, with standard
// input from /dev/null, standard output captured, and the environment
// cleared of TOLVARN_* variables before `environment` is added.
BinaryRun runTolvarn(const std::string& directory,
                     const std::map<std::string, std::string>& environment = {});

}  // namespace tolvarn::test

#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/RunBinary.h"
#include "support/ScratchDir.h"

namespace tolvarn::test {

struct CapturedRun {
  int exitCode = -1;
  std::string output;  // standard output
  std::string error;   // standard error
};

// The built program with `arguments`, started in `directory` as runTolvarn
// starts it, with its standard error going to a file outside that directory.
inline CapturedRun runCaptured(const std::vector<std::string>& arguments,
                               const std::string& directory,
                               const std::map<std::string, std::string>& environment = {}) {
  const ScratchDir elsewhere;
  const std::string errorFile = elsewhere / "stderr";
  std::vector<std::string> argv{"sh", "-c",      "e=$1; shift; exec \"$@\" 2>\"$e\"",
                                "sh", errorFile, tolvarnBinary()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const BinaryRun run = runProgram(argv, directory, environment);
  return {run.exitCode, run.output, elsewhere.exists("stderr") ? elsewhere.read("stderr") : ""};
}

}  // namespace tolvarn::test

#include "support/Strace.h"

#include <filesystem>

#include "support/RunBinary.h"

namespace tolvarn::test {

bool straceAvailable() {
  static const bool available =
      runProgram({"strace", "-qq", "-o", "/dev/null", "true"}, "/").exitCode == 0;
  return available;
}

std::vector<std::string> underStrace(const std::string& program, const std::string& hostPath,
                                     const std::string& inject) {
  // LeakSanitizer cannot work under a tracer; the sanitizer build's leak
  // check would otherwise end every traced run with its own exit code.
  // The program names a file by its directory's descriptor and its last
  // name: strace matches that call by the name as passed, and the calls on
  // the open file by the full path.
  const std::string lastName = std::filesystem::path(hostPath).filename().string();
  return {"strace", "--quiet=attach,exit,path-resolution", "-o", "/dev/null",
          "-E", "ASAN_OPTIONS=detect_leaks=0", "-P", hostPath, "-P", lastName,
          "-e", "inject=" + inject, program};
}

}  // namespace tolvarn::test

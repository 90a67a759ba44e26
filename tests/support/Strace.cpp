#include "support/Strace.h"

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
  return {"strace", "-qq", "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0",
          "-P", hostPath, "-e", "inject=" + inject, program};
}

}  // namespace tolvarn::test

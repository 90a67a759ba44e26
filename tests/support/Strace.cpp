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
  return {"strace", "-qq", "-o", "/dev/null", "-P", hostPath, "-e", "inject=" + inject, program};
}

}  // namespace tolvarn::test

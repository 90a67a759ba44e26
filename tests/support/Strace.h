#pragma once

#include <string>
#include <vector>

namespace tolvarn::test {

// Whether strace can trace here (it is installed, and ptrace is allowed).
bool straceAvailable();

// The command line that runs `program` under strace with one fault: the
// injection `inject` (strace's -e inject=… value) on the system calls that
// touch `hostPath` only.
std::vector<std::string> underStrace(const std::string& program, const std::string& hostPath,
                                     const std::string& inject);

}  // namespace tolvarn::test

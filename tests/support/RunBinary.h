#pragma once

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tolvarn::test {

// Whether the tests are built with AddressSanitizer, which reserves more
// address space than a limit on it leaves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
constexpr bool AddressSanitized = __has_feature(address_sanitizer);
#else
constexpr bool AddressSanitized = false;
#endif

struct BinaryRun {
  int exitCode = -1;   // -1 when the process did not exit normally
  std::string output;  // everything written to standard output
};

// A program started in `directory` with standard input from /dev/null and
// standard output going to a pipe, in an environment cleared of TOLVARN_*
// variables before `environment` is added.
class StartedProgram {
 public:
  StartedProgram(const std::vector<std::string>& argv, const std::string& directory,
                 const std::map<std::string, std::string>& environment = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Whether the process sleeps in the kernel, as it does in a FIFO's open.
  bool blocked() const;
  void signal(int number) const;
  // Reads standard output to its end and waits for the exit.
  BinaryRun finish();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool finished_ = false;
};

BinaryRun runProgram(const std::vector<std::string>& argv, const std::string& directory,
                     const std::map<std::string, std::string>& environment = {});

// The built program, run as a fax server's hook would run it.
std::string tolvarnBinary();
BinaryRun runTolvarn(const std::string& directory,
                     const std::map<std::string, std::string>& environment = {});

}  // namespace tolvarn::test

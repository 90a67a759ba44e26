#pragma once

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/ScratchDir.h"

namespace tolvarn::test {

// The host's drive variables and working directory for one test: every
// TOLVARN_DRIVE_* variable is cleared at the start, and the variables and the
// working directory are put back as they were at the end. Build the file
// system after setting them, since it reads them once.
class DriveEnvironment {
 public:
  DriveEnvironment() {
    char path[4096];
    if (getcwd(path, sizeof path) != nullptr) workingDirectory_ = path;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (const char* value = std::getenv(variable(letter).c_str())) saved_[letter] = value;
      unsetenv(variable(letter).c_str());
    }
  }
  ~DriveEnvironment() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) unsetenv(variable(letter).c_str());
    for (const auto& [letter, value] : saved_) setenv(variable(letter).c_str(), value.c_str(), 1);
    if (!workingDirectory_.empty() && chdir(workingDirectory_.c_str()) != 0) std::abort();
  }
  DriveEnvironment(const DriveEnvironment&) = delete;
  DriveEnvironment& operator=(const DriveEnvironment&) = delete;

  void setDrive(char letter, const std::string& hostPath) {
    setenv(variable(letter).c_str(), hostPath.c_str(), 1);
  }
  void enter(const std::string& hostPath) {
    if (chdir(hostPath.c_str()) != 0) std::abort();
  }

 private:
  static std::string variable(char letter) { return std::string("TOLVARN_DRIVE_") + letter; }

  std::string workingDirectory_;
  std::map<char, std::string> saved_;
};

// A scratch directory as drive C: and the working directory.
struct ScratchDrive {
  ScratchDrive() {
    environment.setDrive('C', directory.path());
    environment.enter(directory.path());
  }

  ScratchDir directory;
  DriveEnvironment environment;
};

}  // namespace tolvarn::test

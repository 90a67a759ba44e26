#pragma once

#include <map>
#include <string>

#include "support/ScratchDir.h"

namespace tolvarn::test {

// The host's drive variables and working directory for one test: every
// TOLVARN_DRIVE_* variable is cleared at the start, and the variables and the
// working directory are put back as they were at the end. Build the file
// system after setting them, since it reads them once.
class DriveEnvironment {
 public:
  DriveEnvironment();
  ~DriveEnvironment();
  DriveEnvironment(const DriveEnvironment&) = delete;
  DriveEnvironment& operator=(const DriveEnvironment&) = delete;

  void setDrive(char letter, const std::string& hostPath);
  void enter(const std::string& hostPath);

 private:
  std::string workingDirectory_;
  std::map<char, std::string> saved_;
};

// A scratch directory as drive C: and the working directory, both put back
// when it goes.
struct ScratchDrive {
  ScratchDrive();

  ScratchDir directory;
  DriveEnvironment environment;
};

}  // namespace tolvarn::test

/*
 * Points the drive variables and the working directory at places a test chooses, then restores
 * both. They belong to the whole process, so overlapping objects must end in reverse order of
 * their creation.
 */
#include "support/ScratchDrive.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tolvarn::test {

namespace {

std::string variable(char letter) { return std::string("TOLVARN_DRIVE_") + letter; }

}  // namespace

DriveEnvironment::DriveEnvironment() {
  std::error_code failure;
  workingDirectory_ = std::filesystem::current_path(failure).string();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The value is copied before the variable is unset; variables that were not set get no entry.
    if (const char* value = std::getenv(variable(letter).c_str())) saved_[letter] = value;
    unsetenv(variable(letter).c_str());
  }
}

DriveEnvironment::~DriveEnvironment() {
  // Clearing all letters first removes drives the test added, which have no saved value to
  // overwrite them.
  for (char letter = 'A'; letter <= 'Z'; ++letter) unsetenv(variable(letter).c_str());
  for (const auto& [letter, value] : saved_) setenv(variable(letter).c_str(), value.c_str(), 1);
  std::error_code failure;
  if (!workingDirectory_.empty()) std::filesystem::current_path(workingDirectory_, failure);
  // The next test would run in the wrong place.
  if (failure) std::abort();
}

void DriveEnvironment::setDrive(char letter, const std::string& hostPath) {
  setenv(variable(letter).c_str(), hostPath.c_str(), 1);
}

void DriveEnvironment::enter(const std::string& hostPath) {
  std::error_code failure;
  std::filesystem::current_path(hostPath, failure);
  if (failure) std::abort();
}

// The environment member is destroyed before the directory, so the process leaves the scratch
// directory before it is deleted.
ScratchDrive::ScratchDrive() {
  environment.setDrive('C', directory.path());
  environment.enter(directory.path());
}

}  // namespace tolvarn::test

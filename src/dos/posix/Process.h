/*
 * Ties taking over and giving back the process to a console and file system that must outlive it.
 */
#pragma once

#include "dos/Process.h"

namespace tolvarn::dos::posix {

class PosixConsole;
class PosixFileSystem;

class PosixProcess final : public Process {
 public:
  PosixProcess(PosixConsole& console, PosixFileSystem& files) : console_(console), files_(files) {}

  Version version() override { return Version{5, 0}; }
  void takeOver() override;
  void giveBack() override;
  void keepBreakNoted() override { keepBreakNoted_ = true; }

 private:
  PosixConsole& console_;
  PosixFileSystem& files_;
  // Once true it stays so: giveBack() still sends held output and releases the console, but leaves
  // the signal handlers in place.
  bool keepBreakNoted_ = false;
};

}  // namespace tolvarn::dos::posix

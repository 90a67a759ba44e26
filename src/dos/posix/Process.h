#pragma once

#include "dos/Process.h"

namespace tolvarn::dos::posix {

class PosixConsole;

class PosixProcess final : public Process {
 public:
  explicit PosixProcess(PosixConsole& console) : console_(console) {}

  Version version() override { return Version{5, 0}; }
  void takeOver() override;
  void giveBack() override;
  void keepBreakNoted() override { keepBreakNoted_ = true; }

 private:
  PosixConsole& console_;
  bool keepBreakNoted_ = false;
};

}  // namespace tolvarn::dos::posix

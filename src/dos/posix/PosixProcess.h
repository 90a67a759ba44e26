/*
 * Reports DOS version 5.0 and declares the take-over and give-back pair, around a console that
 * must outlive it.
 */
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

 private:
  PosixConsole& console_;
};

}  // namespace tolvarn::dos::posix

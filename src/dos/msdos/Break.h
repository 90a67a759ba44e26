#pragma once

namespace tolvarn::dos::msdos {

// The break as the runtime's real-mode handler of INT 1Bh notes it: the host
// asks where the other hosts look at their flag, and keeps what it learnt
// until the run takes it.
class BreakWatch {
 public:
  // Whether a break is pending; it stays pending.
  bool pending();
  // True once per noted break.
  bool take();
  // Drops a break the runtime noted since the last look, one that another
  // program had; what was pending before stays.
  void forgetNoted();

 private:
  bool pending_ = false;
};

}  // namespace tolvarn::dos::msdos

#pragma once

#include <cstdint>

#include "core/ChannelTable.h"
#include "core/ErrorNumber.h"
#include "core/RaiseError.h"
#include "dos/Services.h"
#include "input/Configuration.h"
#include "output/Screen.h"

namespace tolvarn {

enum class TrapState { NotInstalled, Armed, Active };

// One run of the program, from start-up to the process exit: everything the
// run holds lives here.
class Run {
 public:
  // What runs once start-up has passed: the run sequence, or in tests a
  // shorter one. It ends the process through EndRun or a raise.
  using Sequence = void (*)(Run&);

  explicit Run(dos::Services& services);

  // Start-up, the sequence and every way out; returns the exit code.
  int execute(Sequence sequence);

  // Acts on a pending Ctrl+Break; called before each operation that the run
  // sequence or the error trap starts.
  void boundary();
  // One step of the sequence: each operation in turn, each after a boundary.
  template <typename... Operations>
  void step(Operations&&... operations) {
    ((boundary(), operations()), ...);
  }
  // From here on the outcome stands: the fax reception log is being deleted,
  // so a break would only hide a decision that can no longer be undone. A
  // break is noted and passed over until the process has ended.
  void settleOutcome();
  // Ends the process with the low eight bits of `code`.
  [[noreturn]] void EndRun(int code);

  // The number that entered the trap.
  ErrorNumber LastError() const { return lastError_; }
  void armTrap();

  dos::Services& dos;
  ChannelTable channels;
  Screen screen;
  Configuration configuration;

 private:
  enum class Stage { Sequence, Trap, FatalStop, FinishEnding };

  bool startUp();
  [[noreturn]] void FatalStop(const RaisedError& raised);
  [[noreturn]] void BreakStop();
  [[noreturn]] void finishEnding();
  void keyPrompt();

  // Decided once at start, as whether standard output is the console is.
  const bool standardInputIsConsole_;
  ErrorNumber lastError_ = error::None;
  TrapState trap_ = TrapState::NotInstalled;
  bool ending_ = false;
  bool settled_ = false;
  bool fatalStopped_ = false;
  std::uint8_t exitCode_ = 0;
};

}  // namespace tolvarn

#pragma once

#include <cstdint>

#include "dos/Services.h"
#include "input/ChannelTable.h"
#include "input/Configuration.h"
#include "output/Screen.h"
#include "run/ErrorNumber.h"
#include "run/RaiseError.h"

namespace tolvarn {

enum class TrapState { NotInstalled, Armed, Active };

// One run of the program, from start-up to the process exit: everything the
// run holds lives here.
class Run {
 public:
  explicit Run(dos::Services& services);

  // What runs once start-up has passed: the run sequence, or in tests a
  // shorter one. It ends the process through endRun or a raise.
  using Sequence = void (*)(Run&);

  // Start-up, the sequence and every way out; returns the exit code.
  int execute(Sequence sequence);

  // Acts on a pending Ctrl+Break; called before each operation that the run
  // sequence or the error trap starts.
  void boundary();
  // From here on the outcome stands: the fax reception log is being deleted,
  // so a break would only hide a decision that can no longer be undone. A
  // break is noted and passed over until the process has ended.
  void settleOutcome();
  // Ends the process with the low eight bits of `code`.
  [[noreturn]] void endRun(int code);

  // The number that entered the trap.
  ErrorNumber lastError() const { return lastError_; }
  void armTrap();

  dos::Services& dos;

 private:
  // Decided once at start, before the screen that depends on it.
  const bool standardInputIsConsole_;
  const bool standardOutputIsConsole_;

 public:
  ChannelTable channels;
  Screen screen;
  Configuration configuration;

 private:
  enum class Stage { Sequence, Trap, FatalStop, FinishEnding };

  bool startUp();
  [[noreturn]] void fatalStop(const RaisedError& raised);
  [[noreturn]] void breakStop();
  [[noreturn]] void finishEnding();
  void keyPrompt();

  ErrorNumber lastError_ = error::None;
  TrapState trap_ = TrapState::NotInstalled;
  bool ending_ = false;
  bool settled_ = false;
  bool fatalStopped_ = false;
  std::uint8_t exitCode_ = 0;
};

}  // namespace tolvarn

#pragma once

#include <cstdint>

#include "channels/ChannelTable.h"
#include "core/ExitStatus.h"
#include "dos/Services.h"
#include "errors/ErrorNumber.h"
#include "errors/RaiseError.h"
#include "input/Configuration.h"
#include "output/Screen.h"
#include "failure/RunTask.h"

namespace tolvarn {

enum class TrapState { NotInstalled, Armed, Active };

// One run of the program, from start-up to the process exit: everything the
// run holds lives here.
class Run {
 public:
  // What runs once start-up has passed: the run sequence, or in tests a
  // shorter one; and the error trap, where a raise lands while it is armed.
  // Each ends the process with EndRun as its last step, or through a raise.
  using Sequence = void (*)(Run&);

  explicit Run(dos::Services& services);

  // Start-up, the sequence, the trap and every way out; returns how the
  // process ends.
  ExitStatus execute(Sequence sequence, Sequence trap);

  // Acts on a pending Ctrl+Break; called before each operation that the run
  // sequence or the error trap starts.
  void boundary();
  // One step of the sequence: each operation in turn, each after a boundary.
  // The task says what the step works on, should it fail.
  template <typename... Operations>
  void step(RunTask task, Operations&&... operations) {
    task_ = task;
    ((boundary(), operations()), ...);
  }
  // From here on the outcome stands: the fax reception log is being deleted,
  // so a break would only hide a decision that can no longer be undone. A
  // break is noted and passed over until the process has ended.
  void settleOutcome();
  // Ends the process with the low eight bits of `code`: the last step of
  // the sequence or of the error trap, which return to execute after it.
  void EndRun(int code);
  void EndRun(ExitStatus status) { EndRun(exitCodeOf(status)); }

  // The number that entered the trap.
  ErrorNumber LastError() const { return lastError_; }
  void armTrap();

  dos::Services& dos;
  ChannelTable channels;
  Screen screen;
  Configuration configuration;

 private:
  enum class Stage { Sequence, Trap, FatalStop, BreakStop, FinishEnding };
  // How a stop leaves the stack once the run's files are closed.
  struct ProcessEnded {};
  // How a break noticed inside a read leaves the read, so that the break
  // stop closes the files with nothing left on the stack that uses them.
  struct BreakNoticed {};

  bool startUp();
  [[noreturn]] void FatalStop(const RaisedError& raised);
  [[noreturn]] void BreakStop();
  void finishEnding();
  // Before each system read of an input file or device: a pending break
  // leaves the read, under the same conditions as at a boundary.
  void noticeBreakAtRead();
  void keyPrompt();
  // Asked only when a stop may prompt for a key: a decided run never needs to know.
  bool standardInputIsConsole();
  // A run that decided nothing says in one line on standard error why, when
  // that is not the console: a hook's log or a pipe reads it there, while the
  // console keeps the screen as it is.
  void explainFailure();

  ErrorNumber lastError_ = error::None;
  TrapState trap_ = TrapState::NotInstalled;
  bool ending_ = false;
  bool settled_ = false;
  bool fatalStopped_ = false;
  bool broken_ = false;
  // DOS before 2.0 keeps no exit code: such a run ends with 0.
  std::uint8_t exitCode_ = 0;
  // For the line of explainFailure: what the sequence was doing, the number
  // that entered the trap and the number of the fatal stop.
  RunTask task_ = RunTask::Starting;
  ErrorNumber trapped_ = error::None;
  ErrorNumber fatal_ = error::None;
};

}  // namespace tolvarn

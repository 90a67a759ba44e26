#include "run/Run.h"

#include "channels/StandardOutput.h"
#include "failure/FailureLine.h"

namespace tolvarn {

namespace {

bool isConsole(dos::FileSystem& files, dos::Handle handle, bool input) {
  auto info = files.deviceInfo(handle);
  if (!info.ok()) return false;
  return info.value().characterDevice &&
         (input ? info.value().consoleInput : info.value().consoleOutput);
}

// Standard error takes the closing line of a failed run when it was open at
// start and is not the console. A handle closed at start is left alone: the
// host may have given its number to one of the run's files since. Asked only
// when a run failed: a decided run never needs to know.
bool takesFailureLine(dos::FileSystem& files) {
  const dos::Result<dos::DeviceInfo> info = files.deviceInfo(dos::StandardError);
  return info.ok() && !(info.value().characterDevice && info.value().consoleOutput);
}

}  // namespace

Run::Run(dos::Services& services)
    : dos(services),
      channels(services.files, services.process.version()),
      screen(services.console, services.files,
             isConsole(services.files, dos::StandardOutput, false)) {
  channels.watchReads([this] { noticeBreakAtRead(); });
}

ExitStatus Run::execute(Sequence sequence, Sequence trap) {
  if (!startUp()) return ExitStatus{exitCode_};
  dos.process.takeOver();

  // The one place where raised numbers land: each lands in the trap while it
  // is armed, otherwise in the fatal stop; a failure after the fatal stop has
  // begun only lets the ending go on.
  // A decided run ends where its sequence ends, with nothing to unwind; the
  // stops, which may come from anywhere, leave the stack by ProcessEnded.
  Stage stage = Stage::Sequence;
  RaisedError raised{};
  for (;;) {
    try {
      switch (stage) {
        case Stage::Sequence: sequence(*this); break;
        case Stage::Trap: trap(*this); break;
        case Stage::FatalStop: FatalStop(raised);
        case Stage::BreakStop: BreakStop();
        case Stage::FinishEnding: finishEnding(); break;
      }
      // The sequence and the trap always end the run.
      if (!ending_) RaiseError(error::InternalFailure);
      break;
    } catch (const RaisedError& failure) {
      raised = failure;
      lastError_ = failure.number;
      const bool trappable = failure.number > 0 && failure.number <= 255;
      if (trappable && trap_ == TrapState::Armed && !ending_) {
        trap_ = TrapState::Active;
        trapped_ = failure.number;
        stage = Stage::Trap;
      } else {
        if (!fatalStopped_) fatal_ = failure.number;
        stage = fatalStopped_ ? Stage::FinishEnding : Stage::FatalStop;
      }
    } catch (const BreakNoticed&) {
      stage = Stage::BreakStop;
    } catch (const ProcessEnded&) {
      break;
    } catch (...) {
      // Not a raise: a failure of the program itself (memory that was not a
      // channel's, a library fault). It is never trapped, and it never ends
      // the process any other way than the fatal stop.
      raised = RaisedError{error::InternalFailure, 0, 0};
      lastError_ = error::InternalFailure;
      if (!fatalStopped_) fatal_ = error::InternalFailure;
      stage = fatalStopped_ ? Stage::FinishEnding : Stage::FatalStop;
    }
  }
  // Before the break signals are given back: a break now must not end the
  // process before its exit code.
  explainFailure();
  dos.process.giveBack();
  return ExitStatus{exitCode_};
}

void Run::explainFailure() {
  FailedRun failed;
  if (fatalStopped_) {
    failed.end = FailedRun::End::FatalStop;
  } else if (broken_) {
    failed.end = FailedRun::End::Break;
  } else if (trap_ == TrapState::Active) {
    failed.end = FailedRun::End::Trapped;
  } else {
    return;  // decided, or stopped by start-up before anything ran
  }
  if (!takesFailureLine(dos.files)) return;
  failed.task = task_;
  failed.trapped = trapped_;
  failed.fatal = fatal_;
  // The line only explains: nothing that goes wrong in making it may change
  // how the run ended.
  try {
    writeToHandle(dos.files, dos::StandardError, failureLine(failed, configuration, dos.files));
  } catch (...) {
  }
}

void Run::armTrap() {
  trap_ = TrapState::Armed;
  lastError_ = error::None;
}

void Run::boundary() {
  if (!ending_ && !settled_ && dos.keyboard.takeBreak()) BreakStop();
}

void Run::noticeBreakAtRead() {
  if (!ending_ && !settled_ && dos.keyboard.takeBreak()) throw BreakNoticed{};
}

void Run::settleOutcome() {
  settled_ = true;
  dos.process.keepBreakNoted();
}

bool Run::standardInputIsConsole() { return isConsole(dos.files, dos::StandardInput, true); }

}  // namespace tolvarn

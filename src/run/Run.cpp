#include "run/Run.h"

#include <cstdio>
#include <string>

#include "core/ErrorText.h"
#include "core/StandardOutput.h"
#include "dos/DosText.h"
#include "output/TextOutput.h"
#include "run/ErrorTrap.h"
#include "run/FailureLine.h"

namespace tolvarn {

namespace {

// How run ending leaves the stack once its files are closed.
struct ProcessEnded {};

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
             isConsole(services.files, dos::StandardOutput, false)) {}

int Run::execute(Sequence sequence) {
  if (!startUp()) return exitCode_;
  dos.process.takeOver();

  // The one place where raised numbers land: each lands in the trap while it
  // is armed, otherwise in the fatal stop; a failure after the fatal stop has
  // begun only lets the ending go on.
  Stage stage = Stage::Sequence;
  RaisedError raised{};
  for (;;) {
    try {
      switch (stage) {
        case Stage::Sequence:
          sequence(*this);
          RaiseError(error::InternalFailure);  // a sequence always ends the run
        case Stage::Trap: errorTrap(*this);
        case Stage::FatalStop: FatalStop(raised);
        case Stage::FinishEnding: finishEnding();
      }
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
  return exitCode_;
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

bool Run::startUp() {
  const dos::Version version = dos.process.version();
  if (version.major < 2) return false;
  if (version.major == 2 && version.minor < 10) {
    writeStandardOutput(dos.files, "\r\nrun-time error R6004\r\n- MS-DOS 2.10 or later required");
    exitCode_ = 255;
    return false;
  }
  return true;
}

void Run::armTrap() {
  trap_ = TrapState::Armed;
  lastError_ = error::None;
}

void Run::boundary() {
  if (!ending_ && !settled_ && dos.keyboard.takeBreak()) BreakStop();
}

void Run::settleOutcome() {
  settled_ = true;
  dos.process.keepBreakNoted();
}

void Run::EndRun(int code) {
  exitCode_ = static_cast<std::uint8_t>(code & 0xFF);
  lastError_ = error::None;
  ending_ = true;
  finishEnding();
}

void Run::FatalStop(const RaisedError& raised) {
  exitCode_ = 255;
  ending_ = true;
  fatalStopped_ = true;
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", raised.segment, raised.offset);
  std::string line(dos::LineEnd);
  line += ErrorText(raised.number);
  line += " in module TOLVARN1 at address ";
  line += address;
  line += dos::LineEnd;
  writeStandardOutput(dos.files, line);
  finishEnding();
}

void Run::BreakStop() {
  ending_ = true;
  broken_ = true;
  dos.keyboard.flush();
  lastError_ = error::Break;
  writeStandardOutput(dos.files, "*Break*");
  finishEnding();
}

void Run::finishEnding() {
  // A close that fails frees its channel before it raises, so each pass
  // through here gets further.
  closeAll(channels);
  if (lastError_ != error::None && screen.onConsole() &&
      isConsole(dos.files, dos::StandardInput, true)) {
    keyPrompt();
  }
  throw ProcessEnded{};
}

void Run::keyPrompt() {
  writeStandardOutput(dos.files, std::string(dos::LineEnd) + "Press any key to return to system");
  // The pause is a busy count, as short as the machine is fast.
  volatile int idle = 0;
  while (idle < 200 * 1000) idle = idle + 1;
  dos.keyboard.flush();
  dos.keyboard.waitKey();
  dos.keyboard.flush();
  writeStandardOutput(dos.files, dos::LineEnd);
}

}  // namespace tolvarn

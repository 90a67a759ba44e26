#include "operator/Program.h"

#include "channels/StandardOutput.h"
#include "check/SetupCheck.h"
#include "operator/Answer.h"
#include "operator/CommandLine.h"
#include "operator/EditOption.h"
#include "operator/HelpText.h"
#include "operator/HoldReleaseOption.h"
#include "operator/ListOption.h"
#include "operator/StartRefusal.h"
#include "operator/SummaryOption.h"

namespace tolvarn {

namespace {

// Whether the command reads TOLVARN.CFG from the current directory.
bool readsSetup(const Command& command) {
  if (command.refused()) return false;
  // The summary of files given needs no setup here.
  return rowOf(command.action).needs.configuration && command.summary.files.empty();
}

bool terminalOnStandardInput(dos::FileSystem& files) {
  const dos::Result<dos::DeviceInfo> input = files.deviceInfo(dos::StandardInput);
  return input.ok() && input.value().consoleInput;
}

ExitStatus dispatch(dos::Services& services, const Command& command, PlainRun plainRun) {
  switch (command.action) {
    case Action::Help: return answer(services.files, helpText(services.host.fallbackEditor()));
    case Action::Version: return answer(services.files, versionText());
    case Action::Check: {
      const OptionAnswer checked = checkSetup(services);
      return answer(services.files, checked.text, checked.status);
    }
    case Action::List: return listNumbers(services);
    case Action::Summary: return summariseLog(services, command.summary);
    case Action::Hold: return changeNumberList(services, ListChange::Hold, command.ids);
    case Action::Release: return changeNumberList(services, ListChange::Release, command.ids);
    case Action::Edit: return editNumberList(services);
    case Action::Run: break;
  }
  return plainRun(services);
}

}  // namespace

ExitStatus runProgram(dos::Services& services, const dos::ProgramArguments& arguments,
                      PlainRun plainRun) {
  Command command = commandOf(arguments.values);
  dos::FileSystem& files = services.files;
  // A run passes its arguments over; an option would take one that lost a
  // character for what it is not, and hold or release the wrong id.
  if (arguments.inexact && (command.action != Action::Run || command.refused())) {
    command.refusal = *arguments.inexact;
  }
  // Nothing was read or touched: a mistyped option must never run.
  if (command.refused()) {
    tell(files, command.refusal + "; nothing was done\n" + std::string(usageLine()));
    return ExitStatus::Failed;
  }
  // Before anything is read: all of the work is what the limit ends.
  if (command.timeLimit && !services.host.limitTime(*command.timeLimit).ok()) {
    tell(files, "--time-limit: this system cannot end the work past a time limit; nothing was "
                "done\n");
    return ExitStatus::Failed;
  }
  for (const std::string& note : command.ignored) tell(files, note + "\n");
  // Where DOS has no name for the current directory, a run would read the
  // setup of another place: nothing is read there, and nothing is mapped.
  if (readsSetup(command)) {
    const std::string refusal = startRefusal(services.host.startDirectory());
    if (!refusal.empty()) {
      if (command.action == Action::Check) return answer(files, refusal, ExitStatus::Failed);
      writeToHandle(files, dos::StandardError, refusal);
      return ExitStatus::Failed;
    }
  }
  const OptionRow& row = rowOf(command.action);
  if (!row.needs.terminal.empty() && !terminalOnStandardInput(files)) {
    tell(files, std::string(row.name) + " needs a terminal on standard input, " +
                    std::string(row.needs.terminal) + "; nothing was changed\n");
    return ExitStatus::Failed;
  }
  const auto dispatched = [&] { return dispatch(services, command, plainRun); };
  // A run's own failures, running out of memory among them, are its trap's.
  if (command.action == Action::Run) return dispatched();
  return optionStatus(files, row.name, dispatched);
}

}  // namespace tolvarn

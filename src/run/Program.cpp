#include "run/Program.h"

#include "channels/StandardOutput.h"
#include "check/SetupCheck.h"
#include "run/ListChanges.h"
#include "run/ListEditing.h"
#include "run/OptionRuns.h"
#include "run/Options.h"
#include "run/Run.h"
#include "run/RunSequence.h"
#include "run/StartRefusal.h"

namespace tolvarn {

namespace {

// Nothing was read or touched: a mistyped option must never run.
constexpr int Refused = 3;

// Prints an option's answer. One that could not be written whole (a full
// disk) is a failure: a script that reads it would read nothing.
int answer(dos::Services& services, const OptionAnswer& answer) {
  if (!writeToHandle(services.files, dos::StandardOutput, answer.text)) return 3;
  return answer.exitCode;
}

// Whether the option reads TOLVARN.CFG from the current directory.
bool readsSetup(const Command& command) {
  switch (command.option) {
    case Option::Help:
    case Option::Version:
    case Option::Refused: return false;
    case Option::Summary: return command.summary.files.empty();
    default: return true;
  }
}

}  // namespace

int runProgram(dos::Services& services, const dos::ProgramArguments& arguments) {
  Command command = commandOf(arguments.values);
  // A run passes its arguments over; an option would take one that lost a
  // character for what it is not, and hold or release the wrong id.
  if (arguments.inexact && command.option != Option::Run) {
    command.option = Option::Refused;
    command.refusal = *arguments.inexact;
  }
  if (command.timeLimit && command.option != Option::Refused &&
      !services.host.limitTime(*command.timeLimit).ok()) {
    command.option = Option::Refused;
    command.refusal = "--time-limit: this system cannot end a run past a time limit";
  }
  for (const std::string& note : command.ignored) {
    writeToHandle(services.files, dos::StandardError, "tolvarn: " + note + "\n");
  }
  // Where DOS has no name for the current directory, a run would read the
  // setup of another place: nothing is read there, and nothing is mapped.
  if (readsSetup(command)) {
    const std::string refusal = startRefusal(services.host.startDirectory());
    if (!refusal.empty()) {
      if (command.option == Option::Check) return answer(services, {refusal, Refused});
      writeToHandle(services.files, dos::StandardError, refusal);
      return Refused;
    }
  }
  switch (command.option) {
    case Option::Refused:
      writeToHandle(services.files, dos::StandardError,
                    "tolvarn: " + command.refusal + "; nothing was done\n" +
                        std::string(usageLine()));
      return Refused;
    case Option::Help: return answer(services, {std::string(helpText()), 0});
    case Option::Version: return answer(services, {versionText(), 0});
    case Option::Check: return answer(services, checkSetup(services));
    case Option::List: return listNumbers(services);
    case Option::Summary: return summariseLog(services, command.summary);
    case Option::Hold: return changeNumberList(services, ListChange::Hold, command.ids);
    case Option::Release: return changeNumberList(services, ListChange::Release, command.ids);
    case Option::Edit: return editNumberList(services);
    case Option::Run: break;
  }
  Run run(services);
  return run.execute(runSequence);
}

}  // namespace tolvarn

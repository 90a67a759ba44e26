#include "run/Program.h"

#include "check/SetupCheck.h"
#include "core/StandardOutput.h"
#include "run/Options.h"
#include "run/Run.h"
#include "run/RunSequence.h"

namespace tolvarn {

namespace {

// What an option prints, and its exit code once that is printed.
OptionAnswer answerTo(Option option, dos::Services& services) {
  switch (option) {
    case Option::Help: return {std::string(helpText()), 0};
    case Option::Version: return {versionText(), 0};
    case Option::Check: return checkSetup(services);
    case Option::Run: break;
  }
  return {{}, 0};
}

}  // namespace

int runProgram(dos::Services& services, std::span<const std::string> arguments) {
  const Option option = optionOf(arguments);
  if (option == Option::Run) {
    Run run(services);
    return run.execute(runSequence);
  }
  // An answer that could not be written (a full disk) is a failure: a
  // script that reads it would read nothing.
  const OptionAnswer answer = answerTo(option, services);
  if (!writeToHandle(services.files, dos::StandardOutput, answer.text)) return 3;
  return answer.exitCode;
}

}  // namespace tolvarn

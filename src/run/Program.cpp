#include "run/Program.h"

#include "channels/StandardOutput.h"
#include "check/SetupCheck.h"
#include "run/Options.h"
#include "run/Run.h"
#include "run/RunSequence.h"

namespace tolvarn {

int runProgram(dos::Services& services, std::span<const std::string> arguments) {
  switch (optionOf(arguments)) {
    case Option::Help: writeToHandle(services.files, dos::StandardOutput, helpText()); return 0;
    case Option::Version:
      writeToHandle(services.files, dos::StandardOutput, versionText());
      return 0;
    case Option::Check: return checkSetup(services);
    case Option::Run: break;
  }
  Run run(services);
  return run.execute(runSequence);
}

}  // namespace tolvarn

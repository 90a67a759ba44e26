#include <cstdlib>
#include <exception>
#include <span>
#include <string>

#include "channels/StandardOutput.h"
#include "dos/Host.h"
#include "run/Options.h"
#include "run/Program.h"

namespace {

// Nothing was read or touched.
constexpr int Refused = 3;

}  // namespace

int main(int argc, char** argv) {
  // A fault that escapes everything (a throw from a destructor) still ends
  // as the fatal stop's exit code: abort's status would read to a batch file
  // as some other outcome.
  std::set_terminate([] { std::_Exit(255); });
  auto host = tolvarn::dos::Host::create();
  auto services = host->services();
  const tolvarn::dos::ProgramArguments arguments =
      host->arguments(std::span<char* const>(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0));
  // A run passes its arguments over; an option would take such an argument
  // for something it is not, and hold or release the wrong id.
  if (arguments.inexact &&
      tolvarn::commandOf(arguments.values).option != tolvarn::Option::Run) {
    tolvarn::writeToHandle(services.files, tolvarn::dos::StandardError,
                           "tolvarn: " + *arguments.inexact + "; nothing was done\n" +
                               std::string(tolvarn::usageLine()));
    return Refused;
  }
  return tolvarn::runProgram(services, arguments.values);
}

#include <cstdlib>
#include <exception>
#include <span>

#include "core/ExitStatus.h"
#include "dos/Host.h"
#include "operator/Program.h"
#include "run/RunSequence.h"

int main(int argc, char** argv) {
  // A fault that escapes everything (a throw from a destructor) still ends
  // as the fatal stop's exit code: abort's status would read to a batch file
  // as some other outcome.
  std::set_terminate([] { std::_Exit(tolvarn::exitCodeOf(tolvarn::ExitStatus::FatalStop)); });
  auto host = tolvarn::dos::Host::create();
  auto services = host->services();
  const std::size_t count = argc > 0 ? static_cast<std::size_t>(argc) : 0;
  return tolvarn::exitCodeOf(tolvarn::runProgram(
      services, host->arguments(std::span<char* const>(argv, count)), tolvarn::decideFax));
}

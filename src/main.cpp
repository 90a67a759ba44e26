#include <cstdlib>
#include <exception>
#include <span>

#include "dos/Host.h"
#include "run/Program.h"

int main(int argc, char** argv) {
  // A fault that escapes everything (a throw from a destructor) still ends
  // as the fatal stop's exit code: abort's status would read to a batch file
  // as some other outcome.
  std::set_terminate([] { std::_Exit(255); });
  auto host = tolvarn::dos::Host::create();
  auto services = host->services();
  const std::size_t count = argc > 0 ? static_cast<std::size_t>(argc) : 0;
  return tolvarn::runProgram(services, host->arguments(std::span<char* const>(argv, count)));
}

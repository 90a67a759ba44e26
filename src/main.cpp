#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "dos/Host.h"
#include "run/Program.h"

int main(int argc, char** argv) {
  // A fault that escapes everything (a throw from a destructor) still ends
  // as the fatal stop's exit code: abort's status would read to a batch file
  // as some other outcome.
  std::set_terminate([] { std::_Exit(255); });
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto host = tolvarn::dos::Host::create();
  auto services = host->services();
  return tolvarn::runProgram(services, arguments);
}

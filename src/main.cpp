#include <cstdlib>
#include <exception>

#include "dos/Host.h"
#include "run/Run.h"
#include "run/RunSequence.h"

int main() {
  // A fault that escapes everything (a throw from a destructor) still ends
  // as the fatal stop's exit code: abort's status would read to a batch file
  // as some other outcome.
  std::set_terminate([] { std::_Exit(255); });
  auto host = tolvarn::dos::Host::create();
  auto services = host->services();
  tolvarn::Run run(services);
  return run.execute(tolvarn::runSequence);
}

#include "dos/Host.h"
#include "run/Run.h"
#include "run/RunSequence.h"

int main() {
  auto host = tolvarn::dos::Host::create();
  auto services = host->services();
  tolvarn::Run run(services);
  return run.execute(tolvarn::runSequence);
}

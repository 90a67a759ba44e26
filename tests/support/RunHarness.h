#pragma once

#include "run/ErrorTrap.h"
#include "run/Run.h"
#include "support/RunDoubles.h"
#include "support/TestHost.h"

namespace tolvarn::test {

// One in-process run over the real host files with the handles, keyboard
// and version under the test's control.
struct RunHarness {
  HostFileSystem hostFiles;
  StandardHandles files{hostFiles};
  NoDisplay display;
  ScriptedKeyboard keyboard;
  HostClock clock;
  ReportedVersion process;
  HostAccessOnHost host{hostFiles};
  dos::Services services{files, display, keyboard, clock, process, host};

  int execute(Run::Sequence sequence) {
    Run run(services);
    return exitCodeOf(run.execute(sequence, errorTrap));
  }
};

}  // namespace tolvarn::test

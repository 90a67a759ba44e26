// Whole runs of the program in-process, over the host layer on scratch
// drives, from files made of the fuzzer's bytes (the framing is told in
// WholeRunInput.h). After each run the properties of WholeRunProperties.h
// are checked; a broken one aborts.
#include <cstdint>
#include <string>

#include "HarnessFiles.h"
#include "ScratchDrives.h"
#include "WholeRunInput.h"
#include "WholeRunProperties.h"
#include "run/ErrorTrap.h"
#include "run/Run.h"
#include "run/RunSequence.h"
#include "support/FixedClock.h"
#include "support/RunDoubles.h"
#include "support/TestHost.h"

using namespace tolvarn;

namespace {

struct RunResult {
  int exitCode = 0;
  std::string standardOutput;
  std::size_t handlesLeftOpen = 0;
};

// Standard input and output are not the console and no key is ever pressed,
// so no run waits; the clock stands still, so the log's lines are known.
RunResult runOnce(dos::Version version) {
  // The host layer reads the drive variables when it is made. No other run
  // holds the drives' files, so a sharing conflict is one at once.
  test::HostFileSystem hostFiles(test::WithoutRetry);
  fuzz::HarnessFiles files(hostFiles);
  test::NoDisplay display;
  test::ScriptedKeyboard keyboard;
  test::FixedClock clock;
  test::ReportedVersion process;
  process.version_ = version;
  test::HostAccessOnHost host(hostFiles);
  dos::Services services{files, display, keyboard, clock, process, host};

  Run run(services);
  const int exitCode = exitCodeOf(run.execute(runSequence, errorTrap));
  return {exitCode, files.standardOutput, files.openHandles()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDrives drives;
  const fuzz::WholeRunInput input = fuzz::parseWholeRunInput({data, size});
  drives.place(input);
  const fuzz::ScratchDrives::Snapshot before = drives.snapshot();
  const RunResult result = runOnce(input.version);
  const fuzz::ScratchDrives::Snapshot after = drives.snapshot();
  fuzz::checkWholeRun(
      {input, before, after, result.exitCode, result.standardOutput, result.handlesLeftOpen});
  return 0;
}

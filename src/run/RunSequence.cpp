#include "run/RunSequence.h"

#include <string>

#include "input/Configuration.h"
#include "input/FaxLogRecord.h"
#include "input/NumberList.h"
#include "output/ActivityLog.h"
#include "output/ConsoleReport.h"
#include "output/TextOutput.h"
#include "run/Run.h"
#include "system/DirectoryQueries.h"

namespace tolvarn {

void runSequence(Run& run) {
  Configuration& configuration = run.configuration;

  run.armTrap();

  run.boundary();
  run.screen.clearScreen();

  run.boundary();
  openConfiguration(run.channels);
  run.boundary();
  readConfiguration(run.channels, configuration);

  run.boundary();
  if (lookupFile(run.dos.files, configuration.activityLogPath).empty()) {
    run.boundary();
    createActivityLog(run.channels, run.dos.clock, configuration.activityLogPath);
  }

  run.boundary();
  openActivityLog(run.channels, configuration.activityLogPath);

  run.boundary();
  openFaxLog(run.channels, configuration);
  run.boundary();
  openNumberList(run.channels, configuration);

  run.boundary();
  const std::string senderId = readSenderId(run.channels);

  run.boundary();
  const RunOutcome outcome = matchNumberList(run.channels, senderId);

  if (outcome == RunOutcome::NoMatch) {
    run.boundary();
    showNoMatchHead(run.screen);
  }
  run.boundary();
  writeActivityEntry(run.channels, run.dos.clock, senderId, outcome);

  run.boundary();
  closeAll(run.channels);

  run.boundary();
  run.settleOutcome();
  deleteFiles(run.channels, configuration.faxLogPath);

  run.boundary();
  if (outcome == RunOutcome::NoMatch) {
    showNoMatchTail(run.screen);
  } else {
    showMatchReport(run.screen);
  }

  run.endRun(outcome == RunOutcome::NoMatch ? 1 : 2);
}

}  // namespace tolvarn

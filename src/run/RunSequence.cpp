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
  ChannelTable& channels = run.channels;
  Configuration& configuration = run.configuration;
  std::string senderId;
  RunOutcome outcome = RunOutcome::NoMatch;

  run.armTrap();
  run.step([&] { run.screen.clearScreen(); });
  run.step([&] { openConfiguration(channels); }, [&] { readConfiguration(channels, configuration); });
  run.step([&] {
    if (!lookupFile(channels, configuration.activityLogPath).empty()) return;
    run.boundary();
    createActivityLog(channels, run.dos.clock, configuration.activityLogPath);
  });
  run.step([&] { openActivityLog(channels, configuration.activityLogPath); });
  run.step([&] { openFaxLog(channels, configuration); },
           [&] { openNumberList(channels, configuration); });
  run.step([&] { senderId = readSenderId(channels); });
  run.step([&] { outcome = matchNumberList(channels, senderId); });
  if (outcome == RunOutcome::NoMatch) run.step([&] { showNoMatchHead(run.screen); });
  run.step([&] { writeActivityEntry(channels, run.dos.clock, senderId, outcome); });
  run.step([&] { closeAll(channels); });
  run.step([&] {
    run.settleOutcome();
    deleteFiles(channels, configuration.faxLogPath);
  });
  run.step([&] {
    if (outcome == RunOutcome::NoMatch) {
      showNoMatchTail(run.screen);
    } else {
      showMatchReport(run.screen);
    }
  });
  run.EndRun(outcome == RunOutcome::NoMatch ? 1 : 2);
}

}  // namespace tolvarn

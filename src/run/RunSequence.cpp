/*
 * Decides one fax: opens the setup's files, reads the sender id, looks it up in the number list,
 * logs the outcome, deletes the fax log and ends as Forward or Hold. Each operation goes through
 * Run::step, which acts on a pending break first and records the task for the failure line.
 */
#include "run/RunSequence.h"

#include <string>

#include "input/Configuration.h"
#include "input/FaxLogRecord.h"
#include "input/NumberList.h"
#include "output/ActivityLog.h"
#include "output/ConsoleReport.h"
#include "output/TextWrite.h"
#include "run/ErrorTrap.h"
#include "run/Run.h"
#include "system/DirectoryQueries.h"

namespace tolvarn {

void runSequence(Run& run) {
  ChannelTable& channels = run.channels;
  Configuration& configuration = run.configuration;
  std::string senderId;
  RunOutcome outcome = RunOutcome::NoMatch;

  // Before the first step, so that a raise of 1 to 255 in it lands in the trap and not in the
  // fatal stop.
  run.armTrap();
  run.step(RunTask::Starting, [&] { run.screen.clearScreen(); });
  run.step(RunTask::ReadConfiguration, [&] { openConfiguration(channels); },
           [&] { readConfiguration(channels, configuration); });
  run.step(RunTask::CreateActivityLog, [&] {
    if (!lookupFile(channels, configuration.activityLogPath).empty()) return;
    // The step gives one boundary for the whole lambda; creating the log is a second operation and
    // needs its own.
    run.boundary();
    createActivityLog(channels, run.dos.clock, configuration.activityLogPath);
  });
  run.step(RunTask::OpenActivityLog,
           [&] { openActivityLog(channels, run.dos.clock, configuration.activityLogPath); });
  run.step(RunTask::OpenFaxLog, [&] { openFaxLog(channels, configuration); });
  run.step(RunTask::OpenNumberList, [&] { openNumberList(channels, configuration); });
  run.step(RunTask::ReadFaxLog, [&] { senderId = readSenderId(channels); });
  run.step(RunTask::MatchNumberList, [&] { outcome = matchNumberList(channels, senderId); });
  if (outcome == RunOutcome::NoMatch) {
    run.step(RunTask::ShowReport, [&] { showNoMatchHead(run.screen); });
  }
  run.step(RunTask::WriteActivityLog,
           [&] { writeActivityEntry(channels, run.dos.clock, senderId, outcome); });
  run.step(RunTask::CloseFiles, [&] { closeAll(channels); });
  run.step(RunTask::DeleteFaxLog, [&] {
    // Comes after the step's own boundary, the last place where a break can still stop the run
    // before the deletion.
    run.settleOutcome();
    deleteFiles(channels, configuration.faxLogPath);
  });
  run.step(RunTask::ShowReport, [&] {
    if (outcome == RunOutcome::NoMatch) {
      showNoMatchTail(run.screen);
    } else {
      showMatchReport(run.screen);
    }
  });
  run.EndRun(outcome == RunOutcome::NoMatch ? ExitStatus::Forward : ExitStatus::Hold);
}

ExitStatus decideFax(dos::Services& services) {
  Run run(services);
  return run.execute(runSequence, errorTrap);
}

}  // namespace tolvarn

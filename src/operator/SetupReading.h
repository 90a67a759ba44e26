#pragma once

#include <optional>
#include <string>

#include "channels/ChannelTable.h"
#include "channels/StandardOutput.h"
#include "core/ExitStatus.h"
#include "dos/Services.h"
#include "errors/Attempt.h"
#include "failure/FailureLine.h"
#include "input/Configuration.h"
#include "output/TextWrite.h"

namespace tolvarn {

// The setup's files on their channels, as a run opens them; the task says,
// should one fail, which file the line on standard error names.
class SetupReading {
 public:
  explicit SetupReading(dos::Services& services)
      : files_(services.files), channels_(services.files, services.process.version()) {}
  ~SetupReading() { closeFiles(); }
  SetupReading(const SetupReading&) = delete;
  SetupReading& operator=(const SetupReading&) = delete;

  template <typename Reading>
  std::optional<ErrorNumber> attempt(RunTask task, Reading&& reading) {
    task_ = task;
    return failureOf(reading);
  }
  // The line a run that failed there would write.
  std::string failure(ErrorNumber number) {
    FailedRun failed;
    failed.task = task_;
    failed.trapped = number;
    return failureLine(failed, configuration, files_);
  }
  ExitStatus fail(ErrorNumber number) {
    writeToHandle(files_, dos::StandardError, failure(number));
    return ExitStatus::Failed;
  }

  // The files were only read: a failing close loses nothing.
  void closeFiles() {
    (void)failureOf([&] { closeAll(channels_); });
  }

  ChannelTable& channels() { return channels_; }
  Configuration configuration;

 private:
  dos::FileSystem& files_;
  ChannelTable channels_;
  RunTask task_ = RunTask::Starting;
};

// Reads the configuration as a run does; the failure, if any.
inline std::optional<ErrorNumber> readConfigurationOf(SetupReading& setup) {
  return setup.attempt(RunTask::ReadConfiguration, [&] {
    openConfiguration(setup.channels());
    readConfiguration(setup.channels(), setup.configuration);
  });
}

}  // namespace tolvarn

#pragma once

#include <optional>
#include <string>

#include "channels/ChannelTable.h"
#include "channels/StandardOutput.h"
#include "dos/Services.h"
#include "errors/Attempt.h"
#include "input/Configuration.h"
#include "output/TextWrite.h"
#include "run/FailureLine.h"

namespace tolvarn {

constexpr int Answered = 0;
constexpr int Failed = 3;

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
  int fail(ErrorNumber number) {
    writeToHandle(files_, dos::StandardError, failure(number));
    return Failed;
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

// Writes an option's answer to standard output: Answered, or Failed with a
// line on standard error when the output would not take it whole.
int answer(dos::FileSystem& files, const std::string& text);

// The line that says the answer did not go out whole; Failed.
int answerFailed(dos::FileSystem& files, ErrorNumber failed);

// The same for an answer that `making` hands over in parts, each written as
// it comes, so that a long one is never held whole.
template <typename Making>
int answerInParts(dos::FileSystem& files, Making&& making) {
  const std::optional<ErrorNumber> failed =
      failureOf([&] { making([&](std::string_view part) { writeAnswer(files, part); }); });
  return failed ? answerFailed(files, *failed) : Answered;
}

}  // namespace tolvarn

#pragma once

#include <string>

#include "dos/FileSystem.h"
#include "errors/ErrorNumber.h"
#include "input/Configuration.h"
#include "failure/RunTask.h"

namespace tolvarn {

// How a run that decided nothing ended, as the run recorded it.
struct FailedRun {
  enum class End { Trapped, FatalStop, Break };
  End end = End::Trapped;
  RunTask task = RunTask::Starting;   // what the run was doing when it failed
  ErrorNumber trapped = error::None;  // the number that entered the error trap, if one did
  ErrorNumber fatal = error::None;    // the number of the fatal stop
};

// The one line, ended by LF, that tells in plain words the error number,
// what it means and the file it concerns, such as
//   tolvarn: error 62: C:\NUMBERS.DAT ended before its end marker EOF
std::string failureLine(const FailedRun& run, const Configuration& configuration,
                        dos::FileSystem& files);

}  // namespace tolvarn

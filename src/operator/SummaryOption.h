#pragma once

#include "core/ExitStatus.h"
#include "dos/Services.h"
#include "summary/SummaryRequest.h"

namespace tolvarn {

// tolvarn --summary: the activity log (or the files asked for) summed up,
// touching nothing. Answered when the answer was written whole; Failed,
// with one line on standard error, when a log could not be read, the setup
// could not be read as a run reads it or standard output would not take it
// all.
ExitStatus summariseLog(dos::Services& services, const SummaryRequest& request);

}  // namespace tolvarn

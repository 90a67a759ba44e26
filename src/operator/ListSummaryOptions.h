#pragma once

#include "core/ExitStatus.h"
#include "dos/Services.h"
#include "summary/SummaryRequest.h"

namespace tolvarn {

// The options that read the setup here and answer on standard output,
// touching nothing. Each returns its exit code: 0 when the answer was
// written whole; 3, with one line on standard error, when the setup could
// not be read as a run reads it or standard output would not take it all.
ExitStatus listNumbers(dos::Services& services);
ExitStatus summariseLog(dos::Services& services, const SummaryRequest& request);

}  // namespace tolvarn

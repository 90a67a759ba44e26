#pragma once

namespace tolvarn {

// What the number list says of the fax's sender.
enum class RunOutcome { NoMatch, Match };

}  // namespace tolvarn

// Placeholder until host names are built.
#include "dos/posix/HostNames.h"

namespace tolvarn::dos::posix {

HostNames::HostNames() {}

}  // namespace tolvarn::dos::posix

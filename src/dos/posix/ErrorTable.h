#pragma once

#include "dos/Result.h"

namespace tolvarn::dos::posix {

// The one translation of a host errno into what DOS would have reported.
Error errorFromErrno(int hostErrno);

}  // namespace tolvarn::dos::posix

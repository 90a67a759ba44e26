// The terminate handler libsupc++ installs by default: on DOS it writes
// nothing and ends with the fatal stop's errorlevel.

#include "dosrt.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() { dosrt_exit(255); }
}  // namespace __gnu_cxx

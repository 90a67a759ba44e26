#include "dos/msdos/Break.h"

#include <dosrt.h>

namespace tolvarn::dos::msdos {

bool BreakWatch::pending() {
  if (dosrt_take_break() != 0) pending_ = true;
  return pending_;
}

bool BreakWatch::take() {
  const bool noted = pending();
  pending_ = false;
  return noted;
}

void BreakWatch::forgetNoted() { dosrt_take_break(); }

}  // namespace tolvarn::dos::msdos

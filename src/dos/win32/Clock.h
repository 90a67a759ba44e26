/*
 * Puts the Windows local time behind the Clock interface, without state.
 */
#pragma once

#include "dos/Clock.h"

namespace tolvarn::dos::win32 {

class Win32Clock final : public Clock {
 public:
  Date date() override;
  Time time() override;
};

}  // namespace tolvarn::dos::win32

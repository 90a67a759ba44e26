#pragma once

#include <dosrt.h>

#include "dos/Clock.h"

namespace tolvarn::dos::msdos {

// Functions 2Ah and 2Ch: DOS's clock is local time already.
class MsdosClock final : public Clock {
 public:
  Date date() override;
  Time time() override;
};

// The fields of the registers the functions return: CX the year, DH the
// month, DL the day; CH the hour, CL the minute, DH the second, DL the
// hundredths.
Date dateOf(const dosrt_registers& answer);
Time timeOf(const dosrt_registers& answer);

}  // namespace tolvarn::dos::msdos

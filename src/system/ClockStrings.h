#pragma once

#include <string>

#include "dos/Clock.h"

namespace tolvarn {

// MM-DD-YYYY
std::string dateText(dos::Clock& clock);
// HH:MM:SS, rounded to the nearest second
std::string timeText(dos::Clock& clock);

}  // namespace tolvarn

#pragma once

#include <string_view>

#include "errors/ErrorNumber.h"

namespace tolvarn {

// The text of a number; "Unprintable error" for a number without an entry.
std::string_view ErrorText(ErrorNumber number);

}  // namespace tolvarn

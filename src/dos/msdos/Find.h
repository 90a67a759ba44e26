#pragma once

// The disk transfer area of functions 4Eh and 4Fh, which holds both DOS's
// place in a search and the entry it found.

#include <array>
#include <cstdint>
#include <optional>

#include "dos/FileSystem.h"

namespace tolvarn::dos::msdos {

constexpr std::size_t DtaBytes = 43;
using DiskTransferArea = std::array<std::uint8_t, DtaBytes>;

// The entry a DTA holds, if the search is to report it: ".", "..", volume
// labels and entries with hidden, system or directory bits that `wanted`
// lacks are passed over (DOS itself returns some of them).
std::optional<FoundEntry> entryOfDta(const DiskTransferArea& dta, std::uint8_t wanted);

}  // namespace tolvarn::dos::msdos

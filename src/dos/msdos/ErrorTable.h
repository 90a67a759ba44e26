#pragma once

#include <cstdint>

#include "dos/Result.h"

namespace tolvarn::dos::msdos {

// Where function 59h says an error happened (CH).
namespace locus {
constexpr std::uint8_t Unknown = 1;
constexpr std::uint8_t BlockDevice = 2;
constexpr std::uint8_t Network = 3;
constexpr std::uint8_t SerialDevice = 4;
constexpr std::uint8_t Memory = 5;
}  // namespace locus

// The one reading of a failed call: the code it returned in AX and the
// extended error of function 59h (AX, and CH, its locus). The extended error
// is the truth where the two differ; the program's own convention is kept
// for a conflict, access denied with the reason as the extended error.
Error errorFromDos(std::uint16_t returned, std::uint16_t extended, std::uint8_t where);

// A critical error that the INT 24h handler failed: its error code (the low
// byte of DI) and AH, whose bit 7 tells a device from a disk.
Error errorFromCritical(std::uint8_t criticalCode, std::uint8_t kind);

}  // namespace tolvarn::dos::msdos

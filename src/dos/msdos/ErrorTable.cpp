#include "dos/msdos/ErrorTable.h"

namespace tolvarn::dos::msdos {

namespace {

// The extended error of a critical error is its INT 24h code plus 19.
constexpr std::uint16_t FirstCriticalExtended = 19;
constexpr std::uint16_t LastDriverExtended = 31;  // general failure
constexpr std::uint16_t SharingBufferExceeded = 36;
constexpr std::uint16_t NetworkAccessDenied = 65;
// AH of INT 24h: set when the failure was not on a disk.
constexpr std::uint8_t NotDiskBit = 0x80;

Critical kindOf(std::uint16_t extended) {
  switch (extended - FirstCriticalExtended) {
    case 0x00: return Critical::WriteProtect;
    case 0x01: return Critical::UnknownUnit;
    case 0x02: return Critical::NotReady;
    case 0x07: return Critical::UnknownMedia;
    case 0x09: return Critical::OutOfPaper;
    case 0x0A: return Critical::WriteFault;
    default: return Critical::GeneralFailure;
  }
}

Error critical(std::uint16_t extended, bool onDevice) {
  return Error{code::CriticalFailure, extended, kindOf(extended), onDevice};
}

}  // namespace

Error errorFromDos(std::uint16_t returned, std::uint16_t extended, std::uint8_t where) {
  if (extended == 0) extended = returned;
  if (returned == 0) returned = extended;
  // A driver's failure that reached the call without the handler being
  // asked (a network redirector returns these itself).
  if (extended >= FirstCriticalExtended && extended <= LastDriverExtended) {
    return critical(extended, where == locus::SerialDevice);
  }
  switch (extended) {
    case code::SharingViolation:
    case code::LockViolation:
    case SharingBufferExceeded:
    case code::CannotMakeEntry: return Error{code::AccessDenied, extended, Critical::None, false};
    case NetworkAccessDenied: return Error::of(code::AccessDenied);
    // The handler failed a call and the runtime saw no INT 24h: all that is
    // known is that the device failed.
    case code::CriticalFailure: return critical(LastDriverExtended, where == locus::SerialDevice);
    default: return Error{returned, extended, Critical::None, false};
  }
}

Error errorFromCritical(std::uint8_t criticalCode, std::uint8_t kind) {
  return critical(static_cast<std::uint16_t>(FirstCriticalExtended + criticalCode),
                  (kind & NotDiskBit) != 0);
}

}  // namespace tolvarn::dos::msdos

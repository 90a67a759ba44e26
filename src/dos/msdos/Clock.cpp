#include "dos/msdos/Clock.h"

#include "dos/msdos/DosCall.h"

namespace tolvarn::dos::msdos {

namespace {

int highByte(std::uint32_t value) { return static_cast<int>((value >> 8) & 0xFF); }
int lowByte(std::uint32_t value) { return static_cast<int>(value & 0xFF); }

}  // namespace

Date dateOf(const dosrt_registers& answer) {
  return Date{lowWord(answer.ecx), highByte(answer.edx), lowByte(answer.edx)};
}

Time timeOf(const dosrt_registers& answer) {
  return Time{highByte(answer.ecx), lowByte(answer.ecx), highByte(answer.edx),
              lowByte(answer.edx)};
}

Date MsdosClock::date() {
  dosrt_registers regs = registersFor(0x2A00);
  callDos(regs);
  return dateOf(regs);
}

Time MsdosClock::time() {
  dosrt_registers regs = registersFor(0x2C00);
  callDos(regs);
  return timeOf(regs);
}

}  // namespace tolvarn::dos::msdos

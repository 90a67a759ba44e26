#include "dos/msdos/DosCall.h"

#include <cstring>

#include "dos/msdos/ErrorTable.h"

namespace tolvarn::dos::msdos {

namespace {

constexpr std::uint8_t DosVector = 0x21;
constexpr std::uint8_t MultiplexVector = 0x2F;
constexpr std::uint16_t CarryFlag = 0x0001;

}  // namespace

dosrt_registers registersFor(std::uint16_t ax) {
  dosrt_registers regs{};
  regs.eax = ax;
  return regs;
}

bool carrySet(const dosrt_registers& regs) { return (regs.flags & CarryFlag) != 0; }

std::uint16_t lowWord(std::uint32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

bool callDos(dosrt_registers& regs) {
  dosrt_interrupt(DosVector, &regs);
  if (!carrySet(regs)) {
    // A critical error the call got past (answered Fail, yet the call went
    // on) is no later call's failure.
    std::uint8_t criticalCode = 0;
    std::uint8_t kind = 0;
    dosrt_take_critical_error(&criticalCode, &kind);
    return true;
  }
  return false;
}

void idle() {
  dosrt_registers regs = registersFor(0x1680);
  dosrt_interrupt(MultiplexVector, &regs);
}

Result<void> flushDiskBuffers() {
  dosrt_registers regs = registersFor(0x0D00);
  dosrt_interrupt(DosVector, &regs);
  std::uint8_t criticalCode = 0;
  std::uint8_t kind = 0;
  if (dosrt_take_critical_error(&criticalCode, &kind)) return errorFromCritical(criticalCode, kind);
  return {};
}

bool putName(std::string_view name, std::uint16_t offset) {
  if (name.size() > MostNameBytes || name.find('\0') != std::string_view::npos) return false;
  std::uint8_t* at = dosrt_transfer_buffer() + offset;
  std::memcpy(at, name.data(), name.size());
  at[name.size()] = 0;
  return true;
}

std::string_view textAt(std::uint16_t offset, std::size_t limit) {
  const char* at = reinterpret_cast<const char*>(dosrt_transfer_buffer() + offset);
  return std::string_view(at, strnlen(at, limit));
}

Error failureOf(const dosrt_registers& failed) {
  std::uint8_t criticalCode = 0;
  std::uint8_t kind = 0;
  // The handler answered Fail: DOS's code for the call says only that.
  if (dosrt_take_critical_error(&criticalCode, &kind)) return errorFromCritical(criticalCode, kind);
  const std::uint16_t returned = lowWord(failed.eax);
  dosrt_registers extended = registersFor(0x5900);
  dosrt_interrupt(DosVector, &extended);
  const auto where = static_cast<std::uint8_t>((extended.ecx >> 8) & 0xFF);
  return errorFromDos(returned, lowWord(extended.eax), where);
}

}  // namespace tolvarn::dos::msdos

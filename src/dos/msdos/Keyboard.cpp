#include "dos/msdos/Keyboard.h"

#include "dos/msdos/DosCall.h"

namespace tolvarn::dos::msdos {

namespace {

constexpr std::uint8_t KeyboardVector = 0x16;
constexpr std::uint16_t ZeroFlag = 0x0040;

// INT 16h 01h: the zero flag is clear while a key waits.
bool keyWaiting() {
  dosrt_registers regs = registersFor(0x0100);
  dosrt_interrupt(KeyboardVector, &regs);
  return (regs.flags & ZeroFlag) == 0;
}

void readKey() {
  dosrt_registers regs = registersFor(0x0000);
  dosrt_interrupt(KeyboardVector, &regs);
}

}  // namespace

void MsdosKeyboard::flush() {
  while (keyWaiting()) readKey();
}

void MsdosKeyboard::waitKey() {
  // Asking, not waiting in the BIOS: a Ctrl+Break ends the wait too.
  while (!breaks_.pending()) {
    if (keyWaiting()) {
      readKey();
      return;
    }
    idle();
  }
}

}  // namespace tolvarn::dos::msdos

/*
 * Asks DOS for its version, and turns its break checking off until giveBack restores the state
 * that takeOver saved.
 */
#include "dos/msdos/Process.h"

#include "dos/msdos/DosCall.h"

namespace tolvarn::dos::msdos {

Version versionOf(std::uint32_t ax) {
  const int major = static_cast<int>(ax & 0xFF);
  if (major == 0) return Version{1, 0};
  // AX 1606h gives 6.22: AL 06h, AH 16h.
  return Version{major, static_cast<int>((ax >> 8) & 0xFF)};
}

Version MsdosProcess::version() {
  dosrt_registers regs = registersFor(0x3000);
  callDos(regs);
  return versionOf(regs.eax);
}

void MsdosProcess::takeOver() {
  // A second call would save the checking as already off, and giveBack would then leave it off.
  if (takenOver_) return;
  dosrt_registers get = registersFor(0x3300);
  callDos(get);
  savedChecking_ = static_cast<std::uint8_t>(get.edx & 0xFF);
  dosrt_registers off = registersFor(0x3301);
  off.edx = 0;
  callDos(off);
  takenOver_ = true;
}

void MsdosProcess::giveBack() {
  if (!takenOver_) return;
  dosrt_registers restore = registersFor(0x3301);
  restore.edx = savedChecking_;
  callDos(restore);
  takenOver_ = false;
}

}  // namespace tolvarn::dos::msdos

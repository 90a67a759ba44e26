// Function 41h, deleting a file's directory entry (then on the disk by
// function 0Dh), and 56h, renaming it.

#include <string>

#include "dos/msdos/DosCall.h"
#include "dos/msdos/FileSystem.h"

namespace tolvarn::dos::msdos {

Result<void> MsdosFileSystem::remove(const std::string& name) {
  if (!putName(name, 0)) return Error::of(code::PathNotFound);
  dosrt_registers regs = registersFor(0x4100);
  regs.ds = dosrt_transfer_segment();
  if (!callDos(regs)) return failureOf(regs);
  // The deleted entry sits in a buffer until DOS needs it for another
  // sector: written now, so that a power cut brings no file back.
  return flushDiskBuffers();
}

// DOS renames only to a name that does not exist, and within one drive.
Result<void> MsdosFileSystem::rename(const std::string& from, const std::string& to) {
  if (!putName(from, 0) || !putName(to, SecondNameOffset)) return Error::of(code::PathNotFound);
  dosrt_registers regs = registersFor(0x5600);
  regs.ds = dosrt_transfer_segment();
  regs.es = dosrt_transfer_segment();
  regs.edi = SecondNameOffset;
  if (!callDos(regs)) return failureOf(regs);
  return {};
}

}  // namespace tolvarn::dos::msdos

// Making files: function 3Ch, which empties a file that is there, and 5Bh,
// which makes only a new one; and opening, function 3Dh.

#include <string>

#include "dos/DosText.h"
#include "dos/msdos/DosCall.h"
#include "dos/msdos/DosNames.h"
#include "dos/msdos/FileSystem.h"

namespace tolvarn::dos::msdos {

namespace {

// The attributes a new file may be given; DOS refuses the others.
constexpr std::uint8_t CreatableAttributes =
    attribute::ReadOnly | attribute::Hidden | attribute::System | attribute::Archive;

}  // namespace

Result<Handle> MsdosFileSystem::open(const std::string& name, Access access, Sharing sharing) {
  Result<Handle> opened = openExactly(name, access, sharing);
  if (opened.ok() || access != Access::Read || opened.error().code != code::FileNotFound) {
    return opened;
  }
  // A change of the file broke off between taking the old one out of the
  // way and putting the new one in its place: the old one, whole, is read.
  Result<Handle> kept = openExactly(changeNamesOf(name).kept, access, sharing);
  return kept.ok() ? kept : opened;
}

Result<Handle> MsdosFileSystem::create(const std::string& name, std::uint8_t attributes) {
  return createFile(0x3C00, name, attributes);
}

Result<Handle> MsdosFileSystem::createNew(const std::string& name, std::uint8_t attributes) {
  return createFile(0x5B00, name, attributes);
}

Result<Handle> MsdosFileSystem::createFile(std::uint16_t function, const std::string& name,
                                           std::uint8_t attributes) {
  // DOS would make an entry with the wildcard in its name.
  const std::string last = lastComponentOf(name);
  if (last.empty() || hasWildcard(last)) return Error::of(code::AccessDenied);
  if (!putName(name, 0)) return Error::of(code::PathNotFound);
  dosrt_registers regs = registersFor(function);
  regs.ecx = attributes & CreatableAttributes;
  regs.ds = dosrt_transfer_segment();
  if (!callDos(regs)) return failureOf(regs);
  const Handle handle = lowWord(regs.eax);
  opened_[handle] = Opened{.written = true};
  return handle;
}

}  // namespace tolvarn::dos::msdos

// Writing, moving the position and cutting: function 40h and 42h.

#include <algorithm>
#include <cstring>

#include "dos/msdos/DosCall.h"
#include "dos/msdos/FileSystem.h"

namespace tolvarn::dos::msdos {

namespace {

// Positions function 42h can reach: CX:DX is 32 bits, signed from the
// current position and the end.
constexpr std::int64_t FarthestPosition = 0xFFFFFFFFLL;
constexpr std::int64_t FarthestBack = -0x80000000LL;

}  // namespace

Result<std::size_t> MsdosFileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  std::size_t stored = 0;
  while (stored < bytes.size()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - stored, DOSRT_TRANSFER_SIZE);
    std::memcpy(dosrt_transfer_buffer(), bytes.data() + stored, chunk);
    dosrt_registers regs = registersFor(0x4000);
    regs.ebx = handle;
    regs.ecx = static_cast<std::uint32_t>(chunk);
    regs.ds = dosrt_transfer_segment();
    if (!callDos(regs)) {
      // What was stored before stays stored; the failure shows at the next call.
      if (stored > 0) break;
      return failureOf(regs);
    }
    const std::size_t wrote = std::min<std::size_t>(lowWord(regs.eax), chunk);
    stored += wrote;
    if (wrote > 0) {
      auto known = opened_.find(handle);
      if (known != opened_.end()) known->second.written = true;
    }
    // A full disk is no failure of the call: it stores what fits.
    if (wrote < chunk) break;
  }
  return stored;
}

Result<void> MsdosFileSystem::writeAll(Handle handle, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const Result<std::size_t> wrote = write(handle, bytes);
    if (!wrote.ok()) return wrote.error();
    if (wrote.value() == 0) return Error::of(code::DiskFull);
    bytes = bytes.subspan(wrote.value());
  }
  return {};
}

Result<std::uint64_t> MsdosFileSystem::seek(Handle handle, SeekFrom from, std::int64_t offset) {
  const std::int64_t lowest = from == SeekFrom::Start ? 0 : FarthestBack;
  if (offset < lowest || offset > FarthestPosition) return Error::of(code::InvalidFunction);
  const auto distance = static_cast<std::uint32_t>(offset);
  dosrt_registers regs = registersFor(static_cast<std::uint16_t>(0x4200 | static_cast<std::uint8_t>(from)));
  regs.ebx = handle;
  regs.ecx = distance >> 16;
  regs.edx = distance & 0xFFFF;
  if (!callDos(regs)) return failureOf(regs);
  return (static_cast<std::uint64_t>(lowWord(regs.edx)) << 16) | lowWord(regs.eax);
}

Result<void> MsdosFileSystem::truncate(Handle handle) {
  dosrt_registers regs = registersFor(0x4000);
  regs.ebx = handle;
  regs.ecx = 0;
  regs.ds = dosrt_transfer_segment();
  if (!callDos(regs)) return failureOf(regs);
  auto known = opened_.find(handle);
  if (known != opened_.end()) known->second.written = true;
  return {};
}

}  // namespace tolvarn::dos::msdos

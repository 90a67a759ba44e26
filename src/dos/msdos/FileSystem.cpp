#include "dos/msdos/FileSystem.h"

#include <algorithm>
#include <cstring>

#include "dos/DosText.h"
#include "dos/msdos/DosCall.h"
#include "dos/msdos/DosNames.h"

namespace tolvarn::dos::msdos {

namespace {

// The bits of function 4400h's device word.
constexpr std::uint16_t ConsoleInputBit = 0x0001;
constexpr std::uint16_t ConsoleOutputBit = 0x0002;
constexpr std::uint16_t RawBit = 0x0020;
constexpr std::uint16_t CharacterDeviceBit = 0x0080;
constexpr std::size_t DirectoryBytes = 64;  // function 47h's buffer

// Drive numbers of functions 47h and 44h: 0 the current drive, 1 drive A.
std::uint8_t driveNumberOf(char letter) {
  return static_cast<std::uint8_t>(capital(letter) - 'A' + 1);
}

// General failure: what a read that a break ended reports, as on the other
// hosts.
constexpr std::uint16_t GeneralFailureCode = 31;

// Function 4401h takes the low byte only; DH must be zero.
void setDeviceWord(Handle handle, std::uint16_t deviceWord) {
  dosrt_registers regs = registersFor(0x4401);
  regs.ebx = handle;
  regs.edx = deviceWord & 0x00FF;
  callDos(regs);
}

}  // namespace

std::uint8_t openModeOf(Access access, Sharing sharing) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(access) |
                                   (static_cast<std::uint8_t>(sharing) << 4));
}

MsdosFileSystem::~MsdosFileSystem() {
  for (const auto& [handle, file] : opened_) {
    if (file.rawChanged) setDeviceWord(handle, file.savedWord);
  }
}

char MsdosFileSystem::currentDrive() {
  dosrt_registers regs = registersFor(0x1900);
  callDos(regs);
  return static_cast<char>('A' + (regs.eax & 0xFF));
}

bool MsdosFileSystem::driveExists(char letter) {
  const char drive = capital(letter);
  if (drive < 'A' || drive > 'Z') return false;
  // Function 4408h asks the driver whether the medium is removable without
  // touching it; only a missing drive is code 15 (a network drive, which
  // cannot tell, answers code 1).
  dosrt_registers regs = registersFor(0x4408);
  regs.ebx = driveNumberOf(drive);
  if (callDos(regs)) return true;
  return failureOf(regs).code != code::InvalidDrive;
}

Result<std::string> MsdosFileSystem::currentDirectory(char letter) {
  dosrt_registers regs = registersFor(0x4700);
  regs.edx = driveNumberOf(letter);
  regs.ds = dosrt_transfer_segment();
  regs.esi = AnswerOffset;
  if (!callDos(regs)) return failureOf(regs);
  return capitals(textAt(AnswerOffset, DirectoryBytes));
}

Result<Handle> MsdosFileSystem::openExactly(const std::string& name, Access access,
                                           Sharing sharing) {
  // A name that ends in a separator names the entries of a directory, never
  // a file: refused as the other hosts refuse it, whatever code this DOS
  // would give.
  if (!name.empty() && isSeparator(name.back())) return Error::of(code::AccessDenied);
  if (!putName(name, 0)) return Error::of(code::PathNotFound);
  dosrt_registers regs = registersFor(static_cast<std::uint16_t>(0x3D00 | openModeOf(access, sharing)));
  regs.ds = dosrt_transfer_segment();
  if (!callDos(regs)) return failureOf(regs);
  const Handle handle = lowWord(regs.eax);
  opened_[handle] = Opened{};
  return handle;
}

Result<std::size_t> MsdosFileSystem::read(Handle handle, std::span<std::uint8_t> buffer) {
  // A read of a device may wait for long; a break noted before it ends it
  // before it begins. (Once DOS waits for a line of the console, a break
  // only gets the runtime's INT 23h, and the read goes on.)
  if (breaks_.pending()) {
    const Result<std::uint16_t> word = deviceWord(handle);
    if (word.ok() && (word.value() & CharacterDeviceBit) != 0) {
      Error broken = Error::of(GeneralFailureCode);
      broken.onCharacterDevice = true;
      return broken;
    }
  }
  dosrt_registers regs = registersFor(0x3F00);
  regs.ebx = handle;
  regs.ecx = static_cast<std::uint32_t>(std::min<std::size_t>(buffer.size(), DOSRT_TRANSFER_SIZE));
  regs.ds = dosrt_transfer_segment();
  if (!callDos(regs)) return failureOf(regs);
  const std::size_t got = std::min<std::size_t>(lowWord(regs.eax), regs.ecx);
  std::memcpy(buffer.data(), dosrt_transfer_buffer(), got);
  return got;
}

Result<void> MsdosFileSystem::commit(Handle handle) {
  dosrt_registers regs = registersFor(0x6800);
  regs.ebx = handle;
  if (callDos(regs)) return {};
  const Error failure = failureOf(regs);
  // A device has nothing to commit.
  if (failure.code == code::InvalidFunction) return {};
  return failure;
}

Result<void> MsdosFileSystem::close(Handle handle) {
  auto known = opened_.find(handle);
  Result<void> durable;
  if (known != opened_.end()) {
    if (known->second.written) durable = commit(handle);
    if (known->second.rawChanged) setDeviceWord(handle, known->second.savedWord);
    opened_.erase(known);
  }
  // The process's standard handles stay: the stops still write there.
  if (handle <= StandardError) return durable;
  // The handle goes whatever failed before.
  dosrt_registers regs = registersFor(0x3E00);
  regs.ebx = handle;
  if (!callDos(regs)) return failureOf(regs);
  return durable;
}

Result<std::uint16_t> MsdosFileSystem::deviceWord(Handle handle) {
  dosrt_registers regs = registersFor(0x4400);
  regs.ebx = handle;
  if (!callDos(regs)) return failureOf(regs);
  return lowWord(regs.edx);
}

Result<DeviceInfo> MsdosFileSystem::deviceInfo(Handle handle) {
  const Result<std::uint16_t> word = deviceWord(handle);
  if (!word.ok()) return word.error();
  DeviceInfo info;
  info.characterDevice = (word.value() & CharacterDeviceBit) != 0;
  info.consoleInput = info.characterDevice && (word.value() & ConsoleInputBit) != 0;
  info.consoleOutput = info.characterDevice && (word.value() & ConsoleOutputBit) != 0;
  return info;
}

Result<void> MsdosFileSystem::setRawMode(Handle handle) {
  const Result<std::uint16_t> word = deviceWord(handle);
  if (!word.ok()) return word.error();
  if ((word.value() & CharacterDeviceBit) == 0) return Error::of(code::InvalidFunction);
  if ((word.value() & RawBit) != 0) return {};
  // Function 4401h takes the low byte only; DH must be zero.
  dosrt_registers regs = registersFor(0x4401);
  regs.ebx = handle;
  regs.edx = (word.value() | RawBit) & 0x00FF;
  if (!callDos(regs)) return failureOf(regs);
  Opened& file = opened_[handle];
  file.rawChanged = true;
  file.savedWord = word.value();
  return {};
}

Result<std::string> MsdosFileSystem::trueName(const std::string& name) {
  if (!putName(name, 0)) return Error::of(code::PathNotFound);
  dosrt_registers regs = registersFor(0x6000);
  regs.ds = dosrt_transfer_segment();
  regs.es = dosrt_transfer_segment();
  regs.edi = AnswerOffset;
  if (!callDos(regs)) return failureOf(regs);
  return std::string(textAt(AnswerOffset, MostNameBytes + 1));
}

Result<std::uint8_t> MsdosFileSystem::attributesOf(const std::string& name) {
  if (!putName(name, 0)) return Error::of(code::PathNotFound);
  dosrt_registers regs = registersFor(0x4300);
  regs.ds = dosrt_transfer_segment();
  if (!callDos(regs)) return failureOf(regs);
  return static_cast<std::uint8_t>(regs.ecx & 0xFF);
}

Result<FileId> MsdosFileSystem::fileId(const std::string& name) {
  // A device opens under any name, any number of times.
  if (isDeviceName(name)) return Error::of(code::InvalidFunction);
  const Result<std::string> canonical = trueName(name);
  if (!canonical.ok()) return canonical.error();
  if (isDeviceTrueName(canonical.value())) return Error::of(code::InvalidFunction);
  // Function 60h makes a name whether or not anything is there; the root
  // of a drive that answered is there.
  if (!isRootTrueName(canonical.value())) {
    const Result<std::uint8_t> there = attributesOf(name);
    if (!there.ok()) return there.error();
  }
  return fileIdOf(canonical.value());
}

}  // namespace tolvarn::dos::msdos

#include "support/msdos/DosScratch.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "dosrt.h"

namespace tolvarn::test {

namespace {

constexpr std::size_t NameSize = 0x100;   // an ASCIIZ name at the buffer's start
constexpr std::size_t DataOffset = 0x200;  // data and DTAs after it
constexpr std::size_t DataSize = DOSRT_TRANSFER_SIZE - DataOffset;
constexpr std::uint32_t FirstOwnHandle = 5;  // after DOS's standard five
constexpr std::uint32_t ProcessHandles = 20;

struct Call {
  dosrt_registers regs{};
  bool failed() const { return (regs.flags & 1) != 0; }
};

// INT 21h with AX and the transfer buffer as DS, its name at DS:DX.
Call dos(std::uint16_t ax, std::uint32_t bx = 0, std::uint32_t cx = 0, std::uint32_t dx = 0) {
  Call call;
  call.regs.eax = ax;
  call.regs.ebx = bx;
  call.regs.ecx = cx;
  call.regs.edx = dx;
  call.regs.ds = dosrt_transfer_segment();
  call.regs.es = dosrt_transfer_segment();
  dosrt_interrupt(0x21, &call.regs);
  return call;
}

void putName(const std::string& name) {
  if (name.size() >= NameSize) throw std::runtime_error("name too long: " + name);
  std::memcpy(dosrt_transfer_buffer(), name.c_str(), name.size() + 1);
}

Call onName(std::uint16_t ax, const std::string& name, std::uint32_t cx = 0) {
  putName(name);
  return dos(ax, 0, cx, 0);
}

void must(const Call& call, const std::string& what) {
  if (call.failed()) {
    throw std::runtime_error(what + ": DOS error " + std::to_string(call.regs.eax & 0xFFFF));
  }
}

std::string dosName(std::string_view relative) {
  std::string name = "C:\\" + std::string(relative);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

// The directories above the name, from the root down.
void makeParents(const std::string& name) {
  for (std::size_t end = name.find('\\', 3); end != std::string::npos; end = name.find('\\', end + 1)) {
    const std::string above = name.substr(0, end);
    if (onName(0x4300, above).failed()) must(onName(0x3900, above), "mkdir " + above);
  }
}

std::vector<std::string> entriesOf(const std::string& directory) {
  // Each search's DTA in the buffer's data part; the names kept before any
  // deletion changes the directory.
  must(dos(0x1A00, 0, 0, DataOffset), "set DTA");
  std::vector<std::string> names;
  Call found = onName(0x4E00, directory + "\\*.*", 0x16);  // hidden, system, directories
  while (!found.failed()) {
    const char* name = reinterpret_cast<const char*>(dosrt_transfer_buffer() + DataOffset + 0x1E);
    const std::uint8_t attributes = dosrt_transfer_buffer()[DataOffset + 0x15];
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
      names.push_back(std::string(attributes & 0x10 ? "D" : "F") + name);
    }
    found = dos(0x4F00);
  }
  return names;
}

void emptyDirectory(const std::string& directory) {
  for (const std::string& entry : entriesOf(directory)) {
    const std::string name = directory + "\\" + entry.substr(1);
    if (entry[0] == 'D') {
      emptyDirectory(name);
      must(onName(0x3A00, name), "rmdir " + name);
    } else {
      (void)onName(0x4301, name, 0);  // read-only files too
      must(onName(0x4100, name), "delete " + name);
    }
  }
}

}  // namespace

DosScratch::DosScratch() {
  savedDrive_ = static_cast<std::uint8_t>(dos(0x1900).regs.eax & 0xFF);
  // 47h writes the current directory of the drive (DL 0: the current one)
  // at DS:SI, without the drive and the first backslash.
  Call where;
  where.regs.eax = 0x4700;
  where.regs.edx = 0;
  where.regs.esi = 0;
  where.regs.ds = dosrt_transfer_segment();
  dosrt_interrupt(0x21, &where.regs);
  must(where, "current directory");
  savedDirectory_ = "\\" + std::string(reinterpret_cast<const char*>(dosrt_transfer_buffer()));
  dos(0x0E00, 0, 0, 2);  // drive C:
  must(onName(0x3B00, "C:\\"), "enter C:\\");
  emptyDirectory("C:");
}

DosScratch::~DosScratch() {
  // A case that failed, or ended in a raised error, may leave its files
  // open; a DOS process has 20 handles, and the next cases need theirs.
  for (std::uint32_t handle = FirstOwnHandle; handle < ProcessHandles; ++handle) {
    (void)dos(0x3E00, handle);
  }
  try {
    must(onName(0x3B00, "C:\\"), "enter C:\\");
    emptyDirectory("C:");
  } catch (const std::exception&) {
    // Left for the next case, which empties the drive as it starts.
  }
  dos(0x0E00, 0, 0, savedDrive_);
  (void)onName(0x3B00, savedDirectory_);
}

std::string DosScratch::operator/(std::string_view relative) const { return dosName(relative); }

void DosScratch::write(std::string_view relative, std::string_view bytes) const {
  const std::string name = dosName(relative);
  makeParents(name);
  const Call made = onName(0x3C00, name, 0);
  must(made, "create " + name);
  const std::uint32_t handle = made.regs.eax & 0xFFFF;
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t step = std::min(DataSize, bytes.size() - done);
    std::memcpy(dosrt_transfer_buffer() + DataOffset, bytes.data() + done, step);
    const Call wrote = dos(0x4000, handle, static_cast<std::uint32_t>(step), DataOffset);
    must(wrote, "write " + name);
    if ((wrote.regs.eax & 0xFFFF) != step) throw std::runtime_error("disk full writing " + name);
    done += step;
  }
  must(dos(0x3E00, handle), "close " + name);
}

void DosScratch::makeDirectory(std::string_view relative) const {
  const std::string name = dosName(relative);
  makeParents(name);
  must(onName(0x3900, name), "mkdir " + name);
}

std::string DosScratch::read(std::string_view relative) const {
  const std::string name = dosName(relative);
  const Call opened = onName(0x3D00, name);
  must(opened, "open " + name);
  const std::uint32_t handle = opened.regs.eax & 0xFFFF;
  std::string bytes;
  for (;;) {
    const Call got = dos(0x3F00, handle, static_cast<std::uint32_t>(DataSize), DataOffset);
    must(got, "read " + name);
    const std::size_t count = got.regs.eax & 0xFFFF;
    if (count == 0) break;
    bytes.append(reinterpret_cast<const char*>(dosrt_transfer_buffer() + DataOffset), count);
  }
  must(dos(0x3E00, handle), "close " + name);
  return bytes;
}

bool DosScratch::exists(std::string_view relative) const {
  return !onName(0x4300, dosName(relative)).failed();
}

void DosScratch::setAttributes(std::string_view relative, std::uint8_t attributes) const {
  const std::string name = dosName(relative);
  must(onName(0x4301, name, attributes), "attributes of " + name);
}

void DosScratch::enter(std::string_view relative) const {
  const std::string name = dosName(relative);
  must(onName(0x3B00, name), "enter " + name);
}

}  // namespace tolvarn::test

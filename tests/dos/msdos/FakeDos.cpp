/*
 * Answers a host's DOS calls in a test. The extern "C" functions at the end reach the one live
 * FakeDos, whose interrupt logs each call and hands it to the INT 21h, 10h or 16h handler;
 * register pairs are turned into addresses in its own memory block. Calls that open, create,
 * delete or rename first try an injected failure, then resolve the name with place, then check
 * directory, attributes and sharing before they change the file and handle maps. The outcome goes
 * back in the carry flag and eax, and fail keeps the code for function 59h. The machine must be
 * constructed before the host makes a call.
 */
#include "FakeDos.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "dos/DosText.h"
#include "dos/NamePattern.h"

namespace tolvarn::dos::msdos::fake {

namespace {

// Set by the constructor and cleared by the destructor, so that the C entry points, which get no
// context argument, can find the machine.
FakeDos* machine = nullptr;

// The highest address a segment and a 16-bit offset can form is FFFF0h + FFFFh = 10FFEFh, so the
// start of a transfer lies inside the block whatever the registers hold.
constexpr std::uint32_t MemoryBytes = 0x110000;
// Device words, as function 4400h returns them. They must stay nonzero, because an OpenHandle
// whose word is zero is handled as a file.
constexpr std::uint16_t ConsoleWord = 0x80D3;
constexpr std::uint16_t NulWord = 0x8084;
constexpr std::uint16_t PrinterWord = 0x80A0;

// Error classes are left out: the host reads the code and the locus.
namespace error {
constexpr std::uint16_t InvalidFunction = 1, FileNotFound = 2, PathNotFound = 3,
                        AccessDenied = 5, InvalidHandle = 6, InvalidDrive = 15, NotSameDevice = 17,
                        NoMoreFiles = 18, SharingViolation = 32, FileExists = 80,
                        FailOnCritical = 83;
}

// With eax at 3D02h, ah gives the function 3Dh and al the mode 02h; the cast drops the higher
// bits.
std::uint8_t ah(const dosrt_registers& regs) { return static_cast<std::uint8_t>(regs.eax >> 8); }
std::uint8_t al(const dosrt_registers& regs) { return static_cast<std::uint8_t>(regs.eax); }
// The registers are 32 bits wide but DOS reads 16, so handles, counts and offsets go through here
// to lose whatever the host left in the upper half.
std::uint16_t word(std::uint32_t value) { return static_cast<std::uint16_t>(value); }

// Tells whether a program holding a file with the mode `held` lets another one use it for
// `wanted`. Callers pass the mode through effective first, so Compatibility does not reach the
// default. ReadWrite is refused by all three deny modes, since it equals neither Read nor Write.
bool permits(Sharing held, Access wanted) {
  switch (held) {
    case Sharing::DenyAll: return false;
    case Sharing::DenyWrite: return wanted == Access::Read;
    case Sharing::DenyRead: return wanted == Access::Write;
    default: return true;
  }
}

// SHARE treats compatibility mode between programs as letting readers
// share with readers and nothing else.
Sharing effective(Access access, Sharing sharing) {
  if (sharing != Sharing::Compatibility) return sharing;
  return access == Access::Read ? Sharing::DenyWrite : Sharing::DenyAll;
}

// In "C:\FILE" the last backslash is at index 2, and three characters are kept so that the root
// stays "C:\"; "C:\DIR\FILE" gives "C:\DIR". A device name such as "C:/NUL" has no backslash and
// comes back whole.
std::string parentOf(const std::string& canonical) {
  const std::size_t split = canonical.rfind('\\');
  return split <= 2 ? canonical.substr(0, 3) : canonical.substr(0, split);
}

// AUX, COM1 and the names in `drivers` get the NUL word too. The result is never zero, which is
// what marks the new handle as a device.
std::uint16_t deviceWordOf(const std::string& base) {
  if (base == "CON") return ConsoleWord;
  if (base == "PRN" || base == "LPT1") return PrinterWord;
  return NulWord;
}

}  // namespace

// Registers the machine, then lays out what a program finds at its start: three console handles,
// the PSP and the BIOS video data. If a second machine is refused, its destructor does not run, so
// the first stays registered.
FakeDos::FakeDos(Dialect d) : dialect(d), memory_(MemoryBytes, 0) {
  if (machine != nullptr) throw std::logic_error("one fake DOS at a time");
  machine = this;
  // Standard input, output and error. The empty name keeps them out of the sharing checks, which
  // compare names.
  for (std::uint16_t h = 0; h <= 2; ++h) {
    handles_[h] = OpenHandle{"", ConsoleWord, Access::ReadWrite, Sharing::Compatibility, 0};
  }
  // Offset 2Ch of the PSP holds the environment's segment, low byte first: 0F00h is stored as 00,
  // 0F.
  memoryAt(PspSegment * 16u + 0x2C)[0] = EnvironmentSegment & 0xFF;
  memoryAt(PspSegment * 16u + 0x2C)[1] = EnvironmentSegment >> 8;
  setCommandTail("");
  setVideo(3, 80, 24, 0, 0);
}

FakeDos::~FakeDos() { machine = nullptr; }

FakeDos& FakeDos::current() {
  if (machine == nullptr) throw std::logic_error("no fake DOS");
  return *machine;
}

// The name is only put in capitals, not resolved, so give it as place would build it: with drive,
// backslashes and no backslash at the end, like "C:\FAX". Parent directories are not added along
// with it.
void FakeDos::addDirectory(const std::string& name) { directories_.insert(capitals(name)); }

// Replaces a file of the same name and does not ask whether its directory was added. The name must
// be in canonical form here too, or the calls that look files up through place will miss it.
void FakeDos::addFile(const std::string& name, std::string data, std::uint8_t attributes) {
  files_[capitals(name)] = FakeFile{std::move(data), attributes};
}

// Each string ends with a zero and one more zero ends the block: "A=1" and "B=2" become
// A=1,0,B=2,0,0. The block starts at F000h and the PSP at 10000h, so the strings and their zeros
// must fit in 4096 bytes. An empty string would end the list early.
void FakeDos::setEnvironment(const std::vector<std::string>& strings) {
  std::uint8_t* at = memoryAt(EnvironmentSegment * 16u);
  for (const std::string& s : strings) {
    std::memcpy(at, s.c_str(), s.size() + 1);
    at += s.size() + 1;
  }
  *at = 0;
}

// The length byte at 80h does not count the carriage return: for " /S" it is 3, the text fills 81h
// to 83h and the return goes to 84h. A tail of up to 126 characters keeps the return within the
// 256 bytes of the PSP.
void FakeDos::setCommandTail(const std::string& tail) {
  std::uint8_t* psp = memoryAt(PspSegment * 16u);
  psp[0x80] = static_cast<std::uint8_t>(tail.size());
  std::memcpy(psp + 0x81, tail.data(), tail.size());
  psp[0x81 + tail.size()] = '\r';
}

// Mode, columns and page are answered by INT 10h function 0Fh; the last row and the page offset go
// into the BIOS data area, where a host reads them directly. Rows count from 0, so 24 means 25
// rows.
void FakeDos::setVideo(int mode, int columns, int lastRow, int page, std::uint16_t pageOffset) {
  videoMode_ = mode;
  videoColumns_ = columns;
  videoPage_ = page;
  memoryAt(0x484)[0] = static_cast<std::uint8_t>(lastRow);
  memoryAt(0x44E)[0] = pageOffset & 0xFF;
  memoryAt(0x44E)[1] = pageOffset >> 8;
}

// The zero device word makes function 4400h report a file from now on. The file starts empty even
// if it existed, and the handle can only be written to.
void FakeDos::redirect(std::uint16_t handle, const std::string& name) {
  addFile(name, "");
  handles_[handle] = OpenHandle{capitals(name), 0, Access::Write, Sharing::Compatibility, 0};
}

bool FakeDos::exists(const std::string& name) const { return files_.count(capitals(name)) != 0; }

// A missing file and an empty one both give an empty string; exists tells them apart.
std::string FakeDos::contents(const std::string& name) const {
  const auto found = files_.find(capitals(name));
  return found == files_.end() ? std::string() : found->second.data;
}

// Unlike contents, this throws std::out_of_range when the file is missing.
std::uint8_t FakeDos::attributesOf(const std::string& name) const {
  return files_.at(capitals(name)).attributes;
}

// Gives last names only, in the map's sorted order. A further backslash after the stem means the
// file lies in a subdirectory, and it is left out. For the root pass "C:", since the backslash is
// added here.
std::vector<std::string> FakeDos::filesIn(const std::string& directory) const {
  std::vector<std::string> names;
  const std::string stem = capitals(directory) + "\\";
  for (const auto& [name, file] : files_) {
    if (name.starts_with(stem) && name.find('\\', stem.size()) == std::string::npos) {
      names.push_back(name.substr(stem.size()));
    }
  }
  return names;
}

std::vector<std::uint16_t> FakeDos::functionsCalled() const {
  std::vector<std::uint16_t> functions;
  for (const Call& call : calls_) {
    if (call.vector == 0x21) functions.push_back(call.ax);
  }
  return functions;
}

int FakeDos::commitsOf(const std::string& name) const {
  const auto found = commits_.find(capitals(name));
  return found == commits_.end() ? 0 : found->second;
}

// Stops after 128 bytes if no zero turns up, so a name the host forgot to end cannot run on
// through memory.
std::string FakeDos::nameAt(std::uint16_t segment, std::uint32_t offset) const {
  const char* at = reinterpret_cast<const char*>(memory_.data() + segment * 16u + (offset & 0xFFFF));
  return std::string(at, strnlen(at, 128));
}

// A canonical name of three characters is a root such as "C:\", which exists without having been
// added.
bool FakeDos::directoryExists(const std::string& canonical) const {
  return canonical.size() == 3 || directories_.count(canonical) != 0;
}

// Turns a name as the host gave it into the canonical key of the maps, a device, or an error. With
// the current directory FAX\IN, "..\a.txt" becomes "\FAX\IN\..\A.TXT", the ".." takes IN away
// again, and the result is "C:\FAX\A.TXT". Whether the file or its directory exists is left to the
// caller.
FakeDos::Place FakeDos::place(const std::string& given) const {
  std::string name = capitals(given);
  std::replace(name.begin(), name.end(), '/', '\\');
  char drive = 'C';
  if (name.size() >= 2 && name[1] == ':') {
    drive = name[0];
    name = name.substr(2);
  }
  if (drives.count(drive) == 0) {
    return Place{"", false, dialect == Dialect::MsDos ? error::InvalidDrive : error::PathNotFound};
  }
  // A name without a leading backslash starts in the current directory.
  if (name.empty() || name[0] != '\\') name = "\\" + currentDirectory + "\\" + name;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // min turns "not found" into the length, so the last part is taken as well; start then becomes
  // length + 1 and the loop ends. Empty parts from doubled or trailing backslashes are dropped
  // below.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('\\', start), name.size());
    const std::string part = name.substr(start, end - start);
    // At the root there is nothing left to take away, so ".." stays there.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string canonical = std::string(1, drive) + ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) canonical += (i > 0 ? "\\" : "") + parts[i];
  if (!parts.empty()) {
    // Only the part before the first dot counts, and the directory does not: "C:\FAX\NUL.TXT" is
    // the device NUL. The result is written "C:/NUL", with a slash, so it cannot equal the
    // canonical name of a file.
    const std::string base = parts.back().substr(0, parts.back().find('.'));
    for (const char* device : {"NUL", "CON", "PRN", "AUX", "LPT1", "COM1"}) {
      if (base == device) return Place{std::string(1, drive) + ":/" + base, true, 0};
    }
    if (drivers.count(base) != 0) return Place{std::string(1, drive) + ":/" + base, true, 0};
  }
  return Place{canonical, false, 0};
}

// Asks in both directions: the holder must permit the new access, and the newcomer must permit
// what the holder already has. Two compatibility readers both count as DenyWrite and get along; a
// compatibility writer counts as DenyAll and clashes with either. Delete and rename pass DenyAll,
// so one open handle on the file is enough to stop them.
bool FakeDos::conflicts(const std::string& name, Access access, Sharing sharing) const {
  if (dialect == Dialect::DosBox) return false;  // DOSBox ignores sharing modes
  const Sharing wanted = effective(access, sharing);
  return std::any_of(handles_.begin(), handles_.end(), [&](const auto& held) {
    const OpenHandle& other = held.second;
    if (other.name != name) return false;
    return !permits(effective(other.access, other.sharing), access) ||
           !permits(wanted, other.access);
  });
}

// The code and locus stay for function 59h until the next failure, because succeed clears only the
// carry flag. For a sharing violation eax gets 5 while 59h still answers 32.
void FakeDos::fail(dosrt_registers& regs, std::uint16_t code, std::uint8_t locus) {
  regs.flags |= 1;
  // Handle calls report a conflict as access denied; 59h tells why.
  regs.eax = code == error::SharingViolation ? error::AccessDenied : code;
  lastError_ = code;
  lastLocus_ = locus;
}

// When this returns true the registers already hold the failure and the caller must return without
// doing its work. The first match in order of injection is used, once. Name calls compare `part`
// with the name as the host wrote it, handle calls with the canonical name of the open file; an
// empty `part` fits both, and devices too.
bool FakeDos::injectedFailure(std::uint8_t function, const std::string& name,
                              dosrt_registers& regs) {
  for (auto it = injected_.begin(); it != injected_.end(); ++it) {
    if (it->function != function || name.find(it->part) == std::string::npos) continue;
    // Copied because erase destroys the entry that `it` points to, and its fields are still needed
    // below.
    const InjectedFailure failure = *it;
    injected_.erase(it);
    // A critical error leaves two traces: the note that dosrt_take_critical_error fetches later,
    // and code 83 from the call itself. The entry's own `code` is not used then.
    if (failure.critical) {
      criticalNoted = std::make_pair(*failure.critical, failure.kind);
      fail(regs, error::FailOnCritical);
    } else {
      fail(regs, failure.code);
    }
    return true;
  }
  return false;
}

// Gives the lowest free number from 5 up, leaving 0 to 4 to the standard handles. A closed number
// is used again.
std::uint16_t FakeDos::addHandle(OpenHandle handle) {
  std::uint16_t number = 5;
  while (handles_.count(number) != 0) ++number;
  handles_[number] = std::move(handle);
  return number;
}

// The entry is logged before the handler runs, because handlers overwrite eax, and function 5Ah
// also overwrites the name buffer. For a rename the log holds the old name only.
void FakeDos::interrupt(std::uint8_t vector, dosrt_registers& regs) {
  Call call{vector, word(regs.eax), ""};
  const std::uint8_t function = ah(regs);
  if (vector == 0x21 && (function == 0x3C || function == 0x3D || function == 0x41 ||
                         function == 0x43 || function == 0x4E || function == 0x56 ||
                         function == 0x5A || function == 0x5B)) {
    call.name = nameAt(regs.ds, regs.edx);
  } else if (vector == 0x21 && function == 0x60) {
    call.name = nameAt(regs.ds, regs.esi);
  }
  calls_.push_back(call);
  switch (vector) {
    case 0x21: dos(regs); break;
    case 0x10: video(regs); break;
    case 0x16: keyboard(regs); break;
    case 0x2F:
      if (word(regs.eax) == 0x1680) {
        // Advances the low byte of the BIOS tick count, which goes from 255 back to 0 without a
        // carry. The hook runs afterwards, so a test can press a key or change the clock while the
        // host waits.
        ++memoryAt(0x46C)[0];
        if (onIdle) onIdle();
      }
      break;
    default: break;
  }
}

void FakeDos::video(dosrt_registers& regs) {
  switch (ah(regs)) {
    case 0x0F:
      // Columns go in AH and the mode in AL: 80 columns in mode 3 give 5003h. The page goes in BH.
      regs.eax = static_cast<std::uint32_t>((videoColumns_ << 8) | videoMode_);
      regs.ebx = static_cast<std::uint32_t>(videoPage_ << 8);
      break;
    case 0x02:
      cursorRow = static_cast<std::uint8_t>(regs.edx >> 8);
      cursorColumn = static_cast<std::uint8_t>(regs.edx);
      break;
    case 0x03: regs.edx = static_cast<std::uint32_t>((cursorRow << 8) | cursorColumn); break;
    case 0x0B:
      // Only BH 0 sets the border; other values of BH leave it as it was.
      if (((regs.ebx >> 8) & 0xFF) == 0) border = static_cast<int>(regs.ebx & 0xFF);
      break;
    default: break;
  }
}

// Function 01h shows the first key and leaves it in the queue, with the zero flag set when there
// is none; 00h takes it out. On an empty queue 00h returns at once with the registers unchanged,
// where a BIOS would wait.
void FakeDos::keyboard(dosrt_registers& regs) {
  constexpr std::uint16_t ZeroFlag = 0x40;
  if (ah(regs) == 0x01) {
    if (keys_.empty()) {
      regs.flags |= ZeroFlag;
    } else {
      regs.flags &= ~ZeroFlag;
      regs.eax = keys_.front();
    }
  } else if (ah(regs) == 0x00 && !keys_.empty()) {
    regs.eax = keys_.front();
    keys_.erase(keys_.begin());
  }
}

// The hook runs before execStatus is read, so it can still decide the result. *error is written
// only when the status is negative.
int FakeDos::exec(const char* path, const char* tail, std::uint16_t* error) {
  executed.emplace_back(path, tail);
  if (duringExec) duringExec();
  if (execStatus < 0) *error = execError;
  return execStatus;
}

// The order of the checks decides which error the host sees when several apply: drive, directory,
// file, read-only attribute, then sharing.
void FakeDos::openFile(dosrt_registers& regs) {
  const std::string given = nameAt(regs.ds, regs.edx);
  if (injectedFailure(0x3D, given, regs)) return;
  const Place at = place(given);
  if (at.error != 0) return fail(regs, at.error);
  // The casts rely on Access and Sharing having the numbers of DOS's mode byte: 42h splits into
  // access 2 and sharing 4.
  const auto access = static_cast<Access>(al(regs) & 0x07);
  const auto sharing = static_cast<Sharing>((al(regs) >> 4) & 0x07);
  // Devices skip the directory, attribute and sharing checks. substr(3) takes the "C:/" off the
  // name.
  if (at.device) {
    succeed(regs);
    regs.eax = addHandle(OpenHandle{"", deviceWordOf(at.name.substr(3)), access, sharing, 0});
    return;
  }
  if (!directoryExists(parentOf(at.name))) return fail(regs, error::PathNotFound);
  const auto file = files_.find(at.name);
  if (file == files_.end()) return fail(regs, error::FileNotFound);
  if (access != Access::Read && (file->second.attributes & attribute::ReadOnly) != 0) {
    return fail(regs, error::AccessDenied);
  }
  if (conflicts(at.name, access, sharing)) return fail(regs, error::SharingViolation);
  succeed(regs);
  regs.eax = addHandle(OpenHandle{at.name, 0, access, sharing, 0});
}

// Serves 3Ch, 5Bh and, through `forced`, 5Ah, whose name is built by the caller instead of read
// from DS:DX. With onlyNew the injected failure looked for is that of 5Bh, so a failure meant for
// 5Ah must be put in under 5Bh.
void FakeDos::createFile(dosrt_registers& regs, bool onlyNew, const std::string& forced) {
  const std::string given = forced.empty() ? nameAt(regs.ds, regs.edx) : forced;
  if (injectedFailure(onlyNew ? 0x5B : 0x3C, given, regs)) return;
  const Place at = place(given);
  if (at.error != 0) return fail(regs, at.error);
  if (!at.device && !directoryExists(parentOf(at.name))) return fail(regs, error::PathNotFound);
  const auto file = files_.find(at.name);
  if (file != files_.end()) {
    if (onlyNew) return fail(regs, error::FileExists);
    if ((file->second.attributes & attribute::ReadOnly) != 0) return fail(regs, error::AccessDenied);
    // ReadWrite in compatibility mode counts as DenyAll, so in the MS-DOS dialect a file that is
    // open on some handle cannot be emptied by creating it again.
    if (conflicts(at.name, Access::ReadWrite, Sharing::Compatibility)) {
      return fail(regs, error::SharingViolation);
    }
  }
  // Replaces an existing file with an empty one, and its attributes with those in CL.
  files_[at.name] = FakeFile{"", static_cast<std::uint8_t>(regs.ecx & 0xFF)};
  succeed(regs);
  regs.eax = addHandle(OpenHandle{at.name, 0, Access::ReadWrite, Sharing::Compatibility, 0});
}

void FakeDos::readFile(dosrt_registers& regs) {
  const auto open = handles_.find(word(regs.ebx));
  if (open == handles_.end()) return fail(regs, error::InvalidHandle);
  if (injectedFailure(0x3F, open->second.name, regs)) return;
  if (open->second.access == Access::Write) return fail(regs, error::AccessDenied);
  succeed(regs);
  // Zero bytes with the carry clear is how DOS reports the end of a file, so reading a device ends
  // at once.
  if (open->second.deviceWord != 0) {
    regs.eax = 0;
    return;
  }
  const std::string& data = files_[open->second.name].data;
  // The inner min keeps the unsigned subtraction from wrapping when the position is beyond the
  // end. With 10 bytes of data and CX 4, position 8 gives 2 bytes and position 12 gives 0.
  const std::size_t count =
      std::min<std::size_t>(word(regs.ecx), data.size() - std::min<std::size_t>(data.size(), open->second.position));
  std::memcpy(memoryAt(regs.ds * 16u + word(regs.edx)), data.data() + open->second.position, count);
  open->second.position += static_cast<std::uint32_t>(count);
  regs.eax = static_cast<std::uint32_t>(count);
}

void FakeDos::writeFile(dosrt_registers& regs) {
  const auto open = handles_.find(word(regs.ebx));
  if (open == handles_.end()) return fail(regs, error::InvalidHandle);
  if (injectedFailure(0x40, open->second.name, regs)) return;
  if (open->second.access == Access::Read) return fail(regs, error::AccessDenied);
  succeed(regs);
  const std::size_t wanted = word(regs.ecx);
  // A device takes the whole count and the bytes are dropped.
  if (open->second.deviceWord != 0) {
    regs.eax = static_cast<std::uint32_t>(wanted);
    return;
  }
  std::string& data = files_[open->second.name].data;
  // As in DOS, writing zero bytes sets the file's length to the position: a file of 100 bytes at
  // position 40 is cut to 40. diskSpace is not touched.
  if (wanted == 0) {
    data.resize(open->second.position);
    regs.eax = 0;
    return;
  }
  // A full disk shows as a short count with the carry clear: with 3 bytes left and 10 wanted, eax
  // is 3, so the host has to compare the counts. Overwritten bytes use up space too, and deleting
  // a file gives none back.
  const std::size_t count = std::min(wanted, diskSpace);
  diskSpace -= count;
  // After a seek beyond the end, the resize fills the bytes between with zeros.
  if (data.size() < open->second.position + count) data.resize(open->second.position + count);
  std::memcpy(data.data() + open->second.position, memoryAt(regs.ds * 16u + word(regs.edx)), count);
  open->second.position += static_cast<std::uint32_t>(count);
  regs.eax = static_cast<std::uint32_t>(count);
}

// Hands out one entry and moves the search on. At the end of the list the DTA is left as it was.
void FakeDos::fillDta(SearchRecord& search, std::uint16_t id, dosrt_registers& regs) {
  if (search.next >= search.entries.size()) return fail(regs, error::NoMoreFiles);
  const auto& [name, attributes] = search.entries[search.next++];
  std::uint8_t* dta = memoryAt(dta_);
  // Besides clearing old data this supplies the zero after the name: it starts at 1Eh and takes at
  // most 12 bytes, which leaves the last of the 43 for the terminator. Size, date and time stay
  // zero.
  std::memset(dta, 0, 43);
  // DOS's own place in the search, in the reserved bytes.
  dta[0] = static_cast<std::uint8_t>(id);
  dta[1] = static_cast<std::uint8_t>(id >> 8);
  dta[2] = static_cast<std::uint8_t>(search.next);
  dta[0x15] = attributes;
  std::memcpy(dta + 0x1E, name.c_str(), std::min<std::size_t>(name.size(), 12));
  succeed(regs);
}

// 4Eh builds the complete list at once, and 4Fh steps through it.
void FakeDos::findEntries(dosrt_registers& regs, bool first) {
  if (!first) {
    const std::uint8_t* dta = memoryAt(dta_);
    const std::uint16_t id = static_cast<std::uint16_t>(dta[0] | (dta[1] << 8));
    if (id >= searches_.size()) return fail(regs, error::NoMoreFiles);
    SearchRecord& search = searches_[id];
    // The place is taken from the DTA rather than from the record, so a host that saves and
    // restores its DTA, or runs two searches in turn, goes on where that DTA left off.
    search.next = dta[2];
    return fillDta(search, id, regs);
  }
  const std::string given = nameAt(regs.ds, regs.edx);
  const Place at = place(given);
  if (at.error != 0) return fail(regs, at.error);
  const std::string directory = parentOf(at.name);
  if (!directoryExists(directory)) return fail(regs, error::PathNotFound);
  // place treats * and ? as ordinary characters, so the pattern arrives as the last part of the
  // canonical name.
  const NameTemplate pattern = templateOf(at.name.substr(at.name.rfind('\\') + 1));
  const std::uint8_t wanted = static_cast<std::uint8_t>(regs.ecx);
  SearchRecord search;
  // A root already ends in a backslash; a second one would match no name.
  const std::string stem = directory.size() == 3 ? directory : directory + "\\";
  // As DOS does: "." and ".." in a directory other than the root, and a
  // volume label in the root, besides the entries asked for.
  if (directory.size() > 3 && (wanted & attribute::Directory) != 0) {
    search.entries.emplace_back(".", attribute::Directory);
    search.entries.emplace_back("..", attribute::Directory);
  }
  // This entry and the two above do not go through consider, so they turn up even when the pattern
  // would not match them.
  if (directory.size() == 3) search.entries.emplace_back("VOLUME", attribute::VolumeLabel);
  // Takes direct children only: a further backslash after the stem means the name lies deeper.
  auto consider = [&](const std::string& full, std::uint8_t attributes) {
    if (!full.starts_with(stem) || full.find('\\', stem.size()) != std::string::npos) return;
    const std::string last = full.substr(stem.size());
    if (last.empty() || !matches(pattern, templateOf(last))) return;
    search.entries.emplace_back(last, attributes);
  };
  for (const auto& [name, file] : files_) consider(name, file.attributes);
  for (const std::string& name : directories_) consider(name, attribute::Directory);
  // DOSBox and MS-DOS both pass over hidden entries not asked for; the
  // directories stay, for the host to pass over.
  std::erase_if(search.entries, [&](const auto& entry) {
    // Leaves the hidden or system bits that were not asked for: a hidden entry (2) is dropped when
    // 10h is wanted and kept when 12h is.
    return (entry.second & (attribute::Hidden | attribute::System) & ~wanted) != 0;
  });
  // Records are never removed, so the index that goes into the DTA stays valid for the life of the
  // machine. An empty search is stored as well.
  searches_.push_back(std::move(search));
  const auto id = static_cast<std::uint16_t>(searches_.size() - 1);
  SearchRecord& made = searches_.back();
  if (made.entries.empty()) return fail(regs, error::NoMoreFiles);
  fillDta(made, id, regs);
}

// Carries out one INT 21h call, chosen by AH. The calls that only get or set a value, such as the
// date or the DTA, leave the carry flag alone; the others finish through succeed or fail.
void FakeDos::dos(dosrt_registers& regs) {
  const std::uint8_t function = ah(regs);
  switch (function) {
    case 0x0D:
      // A disk error while the buffers are written reaches INT 24h only.
      if (injectedFailure(0x0D, "", regs)) return;
      ++diskResets_;
      return;
    // Drives count from 0 here, so 2 is C.
    case 0x19: regs.eax = 0x1900 | 2; return;
    // Kept as a linear address, which the searches use until the host sets another.
    case 0x1A: dta_ = regs.ds * 16u + word(regs.edx); return;
    case 0x2A:
      regs.ecx = year;
      // The month goes in DH and the day in DL: 31 December gives 0C1Fh.
      regs.edx = static_cast<std::uint32_t>((month << 8) | day);
      return;
    case 0x2C:
      regs.ecx = static_cast<std::uint32_t>((hour << 8) | minute);
      regs.edx = static_cast<std::uint32_t>((second << 8) | hundredths);
      return;
    case 0x30: regs.eax = version; return;
    case 0x33:
      if (al(regs) == 0) regs.edx = breakChecking;
      if (al(regs) == 1) breakChecking = static_cast<std::uint8_t>(regs.edx);
      return;
    case 0x3C: return createFile(regs, false);
    case 0x5B: return createFile(regs, true);
    case 0x3D: return openFile(regs);
    case 0x3E: {
      const auto open = handles_.find(word(regs.ebx));
      if (open == handles_.end()) return fail(regs, error::InvalidHandle);
      // Looked for before the erase, so a close that fails leaves the handle open.
      if (injectedFailure(0x3E, open->second.name, regs)) return;
      handles_.erase(open);
      return succeed(regs);
    }
    case 0x3F: return readFile(regs);
    case 0x40: return writeFile(regs);
    case 0x41: {
      const std::string given = nameAt(regs.ds, regs.edx);
      if (injectedFailure(0x41, given, regs)) return;
      const Place at = place(given);
      if (at.error != 0) return fail(regs, at.error);
      if (!directoryExists(parentOf(at.name))) return fail(regs, error::PathNotFound);
      const auto file = files_.find(at.name);
      if (file == files_.end()) return fail(regs, error::FileNotFound);
      if ((file->second.attributes & attribute::ReadOnly) != 0) return fail(regs, error::AccessDenied);
      if (conflicts(at.name, Access::ReadWrite, Sharing::DenyAll)) {
        return fail(regs, error::SharingViolation);
      }
      files_.erase(file);
      return succeed(regs);
    }
    case 0x42: {
      const auto open = handles_.find(word(regs.ebx));
      if (open == handles_.end()) return fail(regs, error::InvalidHandle);
      // CX:DX is one signed distance: FFFFh and FFFCh make -4.
      const auto distance = static_cast<std::int32_t>((word(regs.ecx) << 16) | word(regs.edx));
      std::int64_t base = 0;
      if (al(regs) == 1) base = open->second.position;
      if (al(regs) == 2) base = static_cast<std::int64_t>(files_[open->second.name].data.size());
      // Both arms of the conditional become unsigned, so -4 is added as 4294967292; the cast to 32
      // bits then brings 100 + 4294967292 back to 96. From the start of the file the distance
      // counts as unsigned, which reaches positions beyond 2 GB.
      open->second.position = static_cast<std::uint32_t>(base + (al(regs) == 0 ? static_cast<std::uint32_t>(distance) : distance));
      // The new position goes back in two halves: 12345h gives eax 2345h and edx 1.
      regs.eax = open->second.position & 0xFFFF;
      regs.edx = open->second.position >> 16;
      return succeed(regs);
    }
    case 0x43: {
      const std::string given = nameAt(regs.ds, regs.edx);
      if (injectedFailure(0x43, given, regs)) return;
      const Place at = place(given);
      if (at.error != 0) return fail(regs, at.error);
      const auto file = files_.find(at.name);
      if (file != files_.end()) {
        regs.ecx = file->second.attributes;
        return succeed(regs);
      }
      if (directories_.count(at.name) != 0) {
        regs.ecx = attribute::Directory;
        return succeed(regs);
      }
      // MS-DOS tells a missing directory on the way; DOSBox says code 2.
      const bool pathThere = directoryExists(parentOf(at.name));
      return fail(regs, pathThere || dialect == Dialect::DosBox ? error::FileNotFound
                                                               : error::PathNotFound);
    }
    case 0x44: {
      // Comes before the handle lookup because BL holds a drive here, counted from 1: 3 means C.
      if (al(regs) == 0x08) {
        const char drive = static_cast<char>('A' + (regs.ebx & 0xFF) - 1);
        if (drives.count(drive) == 0) return fail(regs, error::InvalidDrive);
        regs.eax = 1;
        return succeed(regs);
      }
      const auto open = handles_.find(word(regs.ebx));
      if (open == handles_.end()) return fail(regs, error::InvalidHandle);
      if (al(regs) == 0x00) {
        regs.edx = open->second.deviceWord != 0 ? open->second.deviceWord : 0x0002;
        return succeed(regs);
      }
      if (al(regs) == 0x01) {
        if (open->second.deviceWord == 0 || (regs.edx & 0xFF00) != 0) {
          return fail(regs, error::InvalidFunction);
        }
        // The high bit keeps the word nonzero even when DL is 0, so the handle stays a device. F3h
        // is stored as 80F3h, and for the standard handles a copy goes to rawConsoleWord for the
        // test to see.
        open->second.deviceWord = static_cast<std::uint16_t>(0x8000 | (regs.edx & 0xFF));
        if (word(regs.ebx) <= 2) rawConsoleWord = open->second.deviceWord;
        return succeed(regs);
      }
      return fail(regs, error::InvalidFunction);
    }
    // DL 0 means the current drive and 1 means A. The path is returned as function 47h does,
    // without drive or leading backslash.
    case 0x47: {
      const int drive = static_cast<int>(regs.edx & 0xFF);
      if (drive != 0 && drives.count(static_cast<char>('A' + drive - 1)) == 0) {
        return fail(regs, error::InvalidDrive);
      }
      std::strcpy(reinterpret_cast<char*>(memoryAt(regs.ds * 16u + word(regs.esi))),
                  currentDirectory.c_str());
      return succeed(regs);
    }
    case 0x4E: return findEntries(regs, true);
    case 0x4F: return findEntries(regs, false);
    case 0x56: {
      const std::string from = nameAt(regs.ds, regs.edx);
      const std::string to = nameAt(regs.es, regs.edi);
      if (injectedFailure(0x56, from, regs)) return;
      const Place source = place(from);
      const Place target = place(to);
      if (source.error != 0) return fail(regs, source.error);
      if (target.error != 0) return fail(regs, target.error);
      // The first character of a canonical name is its drive, and a rename cannot move a file to
      // another one.
      if (source.name[0] != target.name[0]) return fail(regs, error::NotSameDevice);
      const auto file = files_.find(source.name);
      if (file == files_.end()) return fail(regs, error::FileNotFound);
      // No rename over an existing file.
      if (files_.count(target.name) != 0) return fail(regs, error::AccessDenied);
      if (!directoryExists(parentOf(target.name))) return fail(regs, error::PathNotFound);
      if (conflicts(source.name, Access::ReadWrite, Sharing::DenyAll)) {
        return fail(regs, error::SharingViolation);
      }
      // Adding to a std::map leaves `file` valid, so the record can be copied under the new name
      // before the old entry goes. Counts in commits_ stay under the old name.
      files_[target.name] = file->second;
      files_.erase(source.name);
      return succeed(regs);
    }
    case 0x59:
      regs.eax = lastError_;
      // The locus belongs in CH, so 2 is returned as 0200h.
      regs.ecx = static_cast<std::uint32_t>(lastLocus_ << 8);
      return;
    // The name is joined straight to the directory, which must therefore end in a backslash. The
    // counter makes names differ: 1A2B0000, then 1A2B0001.
    case 0x5A: {
      const std::string directory = nameAt(regs.ds, regs.edx);
      char made[16];
      std::snprintf(made, sizeof made, "%08X", 0x1A2B0000u + temporaryCount_++);
      const std::string full = directory + made;
      createFile(regs, true, full);
      // createFile reports only through the registers, so the carry flag tells whether it worked.
      // On success the full name replaces the directory in the host's buffer, which needs room for
      // eight more characters and the zero.
      if ((regs.flags & 1) == 0) {
        std::strcpy(reinterpret_cast<char*>(memoryAt(regs.ds * 16u + word(regs.edx))), full.c_str());
      }
      return;
    }
    // Only the form of the name is worked out, so the file need not exist. A device comes back as
    // "C:/NUL", and the slash lets a host recognise it.
    case 0x60: {
      const std::string given = nameAt(regs.ds, regs.esi);
      const Place at = place(given);
      if (at.error != 0) return fail(regs, at.error);
      std::strcpy(reinterpret_cast<char*>(memoryAt(regs.es * 16u + word(regs.edi))), at.name.c_str());
      return succeed(regs);
    }
    case 0x68: {
      const auto open = handles_.find(word(regs.ebx));
      if (open == handles_.end()) return fail(regs, error::InvalidHandle);
      if (injectedFailure(0x68, open->second.name, regs)) return;
      // Counted only when no failure was put in, under the canonical name that commitsOf looks up.
      ++commits_[open->second.name];
      return succeed(regs);
    }
    default: return fail(regs, error::InvalidFunction);
  }
}

}  // namespace tolvarn::dos::msdos::fake

using tolvarn::dos::msdos::fake::FakeDos;

extern "C" {

void dosrt_interrupt(uint8_t vector, struct dosrt_registers* regs) {
  FakeDos::current().interrupt(vector, *regs);
}

uint16_t dosrt_transfer_segment(void) { return tolvarn::dos::msdos::fake::TransferSegment; }

// The same bytes the handlers reach when the host passes dosrt_transfer_segment in DS or ES, so a
// name written here is what nameAt reads.
uint8_t* dosrt_transfer_buffer(void) {
  return FakeDos::current().memoryAt(tolvarn::dos::msdos::fake::TransferSegment * 16u);
}

volatile uint8_t* dosrt_conventional(uint32_t linear) {
  return FakeDos::current().memoryAt(linear);
}

uint16_t dosrt_psp_segment(void) { return tolvarn::dos::msdos::fake::PspSegment; }

// Reading clears the note, so one break is reported once.
int dosrt_take_break(void) {
  FakeDos& dos = FakeDos::current();
  const bool noted = dos.breakNoted;
  dos.breakNoted = false;
  return noted ? 1 : 0;
}

// Returns 0 and leaves both outputs alone when nothing is noted. A note is handed out once; a
// second critical error before that replaces the first.
int dosrt_take_critical_error(uint8_t* code, uint8_t* kind) {
  FakeDos& dos = FakeDos::current();
  if (!dos.criticalNoted) return 0;
  *code = dos.criticalNoted->first;
  *kind = dos.criticalNoted->second;
  dos.criticalNoted.reset();
  return 1;
}

int dosrt_exec(const char* path, const char* tail, uint16_t* error) {
  return FakeDos::current().exec(path, tail, error);
}

// Ends the whole test process. std::exit does not unwind the stack, so a FakeDos held in a local
// variable is not destroyed.
void dosrt_exit(int code) { std::exit(code); }

}  // extern "C"

/*
 * Keeps a DOS file system in memory: a tree of nodes for each drive, and one table of open handles
 * that point into the trees. open and createFile first ask whether the name is a device, then
 * locate finds the directory, the last component and its entry. A file open is checked against the
 * handles already held on the same node. Directories own their nodes while handles hold bare
 * pointers, so an entry must not go while a handle is open on it, and remove refuses that. Names
 * are stored and looked up in capitals, which makes them independent of case.
 */
#include "support/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "dos/DosText.h"
#include "dos/NamePattern.h"

namespace tolvarn::test {

using dos::Access;
using dos::Error;
using dos::Handle;
using dos::Result;
using dos::Sharing;
namespace code = dos::code;
namespace attribute = dos::attribute;

namespace {

// DOS gives a program handles 0 to 4 at its start, so files opened later begin at 5.
constexpr Handle FirstFileHandle = 5;

// What an open lets other opens do. SHARE treats compatibility mode between
// programs as letting readers share with readers and nothing else.
Sharing effectiveSharing(Access access, Sharing sharing) {
  if (sharing != Sharing::Compatibility) return sharing;
  return access == Access::Read ? Sharing::DenyWrite : Sharing::DenyAll;
}

// Answers for one side only: what an open that holds the file lets another do. ReadWrite equals
// neither Read nor Write, so both DenyRead and DenyWrite refuse it.
bool permits(Sharing held, Access wanted) {
  switch (held) {
    case Sharing::DenyAll:
      return false;
    case Sharing::DenyWrite:
      return wanted == Access::Read;
    case Sharing::DenyRead:
      return wanted == Access::Write;
    case Sharing::DenyNone:
    // conflicts puts each mode through effectiveSharing first, so Compatibility does not get here
    // from it.
    case Sharing::Compatibility:
      return true;
  }
  return true;
}

// The second code tells this refusal from those for read-only files and directories, which are
// made from AccessDenied alone.
Error sharingViolation() { return Error{code::AccessDenied, code::SharingViolation}; }

std::vector<std::string> componentsOf(std::string_view path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  // The loop runs one step past the end so that the last component is closed too. Empty pieces are
  // dropped: "\A\\B\" gives A and B.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || dos::isSeparator(path[i])) {
      if (i > start) components.push_back(dos::capitals(path.substr(start, i - start)));
      start = i + 1;
    }
  }
  return components;
}

std::string lastComponentOf(std::string_view name) {
  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
  // taken. The colon counts as well: "C:NUL" gives NUL.
  return dos::capitals(name.substr(name.find_last_of("\\/:") + 1));
}

// The matching names are gathered once, in findFirst, so files made or removed later do not change
// a search under way.
struct MemorySearch final : dos::SearchState {
  std::vector<std::string> names;
  std::size_t next = 0;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() {
  addDrive('C');
  // The standard handles: input from NUL, output and error to files.
  handles_[dos::StandardInput] = OpenFile{nullptr, Device::Null, Access::Read};
  handles_[dos::StandardOutput] = OpenFile{nullptr, Device::StandardOutput, Access::Write};
  handles_[dos::StandardError] = OpenFile{nullptr, Device::StandardError, Access::Write};
}

MemoryFileSystem::~MemoryFileSystem() = default;

void MemoryFileSystem::addDrive(char letter) {
  auto root = std::make_unique<Node>();
  root->directory = true;
  root->index = nextIndex_++;
  drives_[dos::capital(letter)] = std::move(root);
  // Each drive needs an entry here as well, as locate reads it with at(), which throws for a
  // missing letter. The empty text is the root.
  currentDirectories_[dos::capital(letter)] = "";
}

void MemoryFileSystem::setCurrentDirectory(char letter, const std::string& directory) {
  currentDirectories_[dos::capital(letter)] = dos::capitals(directory);
}

// Expects a name that starts with its drive, such as "C:\A\B", and starts from the root whatever
// the current directory is. Levels already there are kept, so a second call changes nothing. An
// unknown drive gives null.
MemoryFileSystem::Node* MemoryFileSystem::makeDirectories(const std::string& name) {
  const auto drive = drives_.find(dos::capital(name.at(0)));
  if (drive == drives_.end()) return nullptr;
  Node* node = drive->second.get();
  for (const std::string& component : componentsOf(std::string_view(name).substr(2))) {
    // The subscript adds an empty slot for a new name. It is filled at once, as locate and
    // findFirst follow the pointers without a null check.
    auto& entry = node->entries[component];
    if (!entry) {
      entry = std::make_unique<Node>();
      entry->directory = true;
      entry->attributes = attribute::Directory;
      entry->index = nextIndex_++;
    }
    node = entry.get();
  }
  return node;
}

void MemoryFileSystem::put(const std::string& name, const std::string& bytes,
                           std::uint8_t attributes) {
  // "C:\A\B.TXT" splits at 4 into "C:\A" and "B.TXT"; for a file in the root the directory part is
  // just "C:". The name must hold a separator and a drive that was added before.
  const std::size_t split = name.find_last_of("\\/");
  Node* directory = makeDirectories(name.substr(0, split));
  auto& entry = directory->entries[dos::capitals(name.substr(split + 1))];
  if (!entry) {
    entry = std::make_unique<Node>();
    entry->index = nextIndex_++;
  }
  // An existing node is refilled in place, so its index and the handles open on it stay valid.
  // Sharing modes and the read-only attribute are not asked.
  entry->bytes = bytes;
  entry->attributes = attributes;
}

void MemoryFileSystem::makeDirectory(const std::string& name) { makeDirectories(name); }

void MemoryFileSystem::setAttributes(const std::string& name, std::uint8_t attributes) {
  const Result<Place> place = locate(name);
  // A name that is not there is passed over without a report.
  if (place.ok() && place.value().entry != nullptr) place.value().entry->attributes = attributes;
}

// Looks at the node itself, past handles and sharing, so a test can read a file that is still
// open. A directory gives nullopt, like a missing file.
std::optional<std::string> MemoryFileSystem::contents(const std::string& name) const {
  const Result<Place> place = locate(name);
  if (!place.ok() || place.value().entry == nullptr || place.value().entry->directory) {
    return std::nullopt;
  }
  return place.value().entry->bytes;
}

bool MemoryFileSystem::exists(const std::string& name) const {
  const Result<Place> place = locate(name);
  return place.ok() && place.value().entry != nullptr;
}

bool MemoryFileSystem::driveExists(char letter) { return drives_.count(dos::capital(letter)) != 0; }

Result<std::string> MemoryFileSystem::currentDirectory(char letter) {
  const auto found = currentDirectories_.find(dos::capital(letter));
  if (found == currentDirectories_.end()) return Error::of(code::InvalidDrive);
  return found->second;
}

MemoryFileSystem::Device MemoryFileSystem::deviceNamed(std::string_view last) {
  // In any directory and with any extension.
  const std::string_view base = last.substr(0, last.find('.'));
  // The size test also guards base[3]. Numbers run from COM1 to COM4 and LPT1 to LPT3, so COM0 or
  // LPT4 is an ordinary name. The comparisons need capitals, which lastComponentOf supplies.
  const bool numbered = base.size() == 4 && base[3] >= '1';
  if (base == "NUL") return Device::Null;
  if (base == "CON") return Device::Console;
  if (base == "AUX" || (numbered && base.starts_with("COM") && base[3] <= '4')) {
    return Device::Serial;
  }
  if (base == "PRN" || (numbered && base.starts_with("LPT") && base[3] <= '3')) {
    return Device::Printer;
  }
  return Device::None;
}

// Only a missing last component is a success with a null entry, which lets createFile tell a new
// file from a bad path. A step before it that is missing or is a file gives PathNotFound. A name
// without a drive is taken to be on C.
Result<MemoryFileSystem::Place> MemoryFileSystem::locate(const std::string& name) const {
  std::string_view path(name);
  char letter = 'C';
  if (path.size() >= 2 && path[1] == ':') {
    letter = dos::capital(path[0]);
    path.remove_prefix(2);
  }
  const auto drive = drives_.find(letter);
  if (drive == drives_.end()) return Error::of(code::PathNotFound);
  std::vector<std::string> components = componentsOf(path);
  // Without a leading separator the name starts from that drive's current directory: with C at
  // "\A", "C:B" becomes A, B.
  if (path.empty() || !dos::isSeparator(path[0])) {
    std::vector<std::string> current = componentsOf(currentDirectories_.at(letter));
    current.insert(current.end(), components.begin(), components.end());
    components = std::move(current);
  }
  // Dots are folded as text before any lookup, so "\A\..\B" finds B even when there is no A. A
  // ".." at the root stays there.
  std::vector<std::string> folded;
  for (std::string& component : components) {
    if (component == "..") {
      if (!folded.empty()) folded.pop_back();
    } else if (component != ".") {
      folded.push_back(std::move(component));
    }
  }
  components = std::move(folded);

  Place place;
  place.directory = drive->second.get();
  if (components.empty()) {
    // The last component stays empty here, and createFile and findFirst refuse the root by that.
    place.entry = place.directory;  // the root
    return place;
  }
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    const auto next = place.directory->entries.find(components[i]);
    if (next == place.directory->entries.end() || !next->second->directory) {
      return Error::of(code::PathNotFound);
    }
    place.directory = next->second.get();
  }
  place.last = components.back();
  const auto entry = place.directory->entries.find(place.last);
  if (entry != place.directory->entries.end()) place.entry = entry->second.get();
  return place;
}

// Two opens agree only when each lets the other's access through, so both directions are tested.
// If one program writes with DenyNone and another wants to read with DenyWrite, the first allows
// the read but the second bars the writer, and that is a conflict. Device handles have no node and
// match no file.
bool MemoryFileSystem::conflicts(const Node* node, Access access, Sharing sharing) const {
  const Sharing wanted = effectiveSharing(access, sharing);
  return std::any_of(handles_.begin(), handles_.end(), [&](const auto& held) {
    const OpenFile& other = held.second;
    if (other.node != node) return false;
    return !permits(effectiveSharing(other.access, other.sharing), access) ||
           !permits(wanted, other.access);
  });
}

// Gives the lowest free number from 5 up: with 5 and 7 open the next is 6, so numbers of closed
// handles come back.
Handle MemoryFileSystem::addHandle(OpenFile file) {
  Handle handle = FirstFileHandle;
  while (handles_.count(handle) != 0) ++handle;
  handles_[handle] = file;
  return handle;
}

MemoryFileSystem::OpenFile* MemoryFileSystem::openFile(Handle handle) {
  const auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &found->second;
}

Result<Handle> MemoryFileSystem::open(const std::string& name, Access access, Sharing sharing) {
  // Devices are settled before the path is looked up, so "C:\NOWHERE\NUL" opens although the
  // directory does not exist.
  const Device device = deviceNamed(lastComponentOf(name));
  if (device != Device::None) return addHandle({nullptr, device, access, sharing});
  const Result<Place> located = locate(name);
  if (!located.ok()) return located.error();
  const Place& place = located.value();
  Node* node = place.entry;
  if (node == nullptr) return Error::of(code::FileNotFound);
  if (node->directory) return Error::of(code::AccessDenied);
  if (access != Access::Read && (node->attributes & attribute::ReadOnly) != 0) {
    return Error::of(code::AccessDenied);
  }
  if (conflicts(node, access, sharing)) return sharingViolation();
  return addHandle({node, Device::None, access, sharing});
}

Result<Handle> MemoryFileSystem::create(const std::string& name, std::uint8_t attributes) {
  return createFile(name, attributes, true);
}

Result<Handle> MemoryFileSystem::createNew(const std::string& name, std::uint8_t attributes) {
  return createFile(name, attributes, false);
}

// Here replace decides what an existing file means: it is emptied, or the call fails with
// FileExists. Each refusal comes before the bytes are cleared, so a failed create leaves the old
// file whole.
Result<Handle> MemoryFileSystem::createFile(const std::string& name, std::uint8_t attributes,
                                            bool replace) {
  // On a device name DOS opens the device and creates nothing.
  if (deviceNamed(lastComponentOf(name)) != Device::None) {
    return open(name, Access::ReadWrite, Sharing::Compatibility);
  }
  const Result<Place> located = locate(name);
  if (!located.ok()) return located.error();
  const Place& place = located.value();
  // These checks stand before the insertion below, which keeps wildcards and ill-formed names out
  // of the directory.
  if (place.last.empty() || dos::hasWildcard(place.last)) return Error::of(code::AccessDenied);
  if (!dos::isShortName(place.last)) return Error::of(code::PathNotFound);
  Node* node = place.entry;
  if (node != nullptr) {
    if (!replace) return Error::of(code::FileExists);
    if (node->directory || (node->attributes & attribute::ReadOnly) != 0) {
      return Error::of(code::AccessDenied);
    }
    // A created file is open for reading and writing in compatibility mode.
    if (conflicts(node, Access::ReadWrite, Sharing::Compatibility)) return sharingViolation();
    node->bytes.clear();
  } else {
    auto made = std::make_unique<Node>();
    made->index = nextIndex_++;
    // The bare pointer is taken before the move; the node keeps its address when the directory
    // becomes its owner.
    node = made.get();
    place.directory->entries[place.last] = std::move(made);
  }
  // The mask drops the directory bit among others, so a file cannot pass for a directory in
  // findFirst.
  node->attributes = attributes & (attribute::ReadOnly | attribute::Hidden | attribute::System |
                                   attribute::Archive);
  return addHandle({node, Device::None, Access::ReadWrite, Sharing::Compatibility});
}

Result<std::size_t> MemoryFileSystem::read(Handle handle, std::span<std::uint8_t> buffer) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  // Access is tested before the device, so reading standard output is refused, while NUL and the
  // printer give zero bytes, as at the end of a file.
  if (file->access == Access::Write) return Error::of(code::AccessDenied);
  const std::string* source = nullptr;
  switch (file->device) {
    case Device::None:
      source = &file->node->bytes;
      break;
    case Device::Serial:
    case Device::Console:
      // Serial and console handles share this text, but each has its own position and so reads it
      // from the start.
      source = &deviceInput;
      break;
    default:
      return std::size_t{0};
  }
  // A seek may have gone past the end; leaving here also keeps the subtraction below from wrapping
  // around.
  if (file->position >= source->size()) return std::size_t{0};
  const std::size_t count = std::min<std::size_t>(buffer.size(), source->size() - file->position);
  std::memcpy(buffer.data(), source->data() + file->position, count);
  file->position += count;
  return count;
}

Result<std::size_t> MemoryFileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  switch (file->device) {
    case Device::None:
      break;
    case Device::Console:
    case Device::StandardOutput:
      // Console and standard output go to the same text, in the order of the writes.
      standardOutput += text;
      return bytes.size();
    case Device::StandardError:
      standardError += text;
      return bytes.size();
    default:
      return bytes.size();
  }
  std::string& data = file->node->bytes;
  // A full disk takes what fits, as a host's does.
  std::size_t stored = bytes.size();
  if (freeSpace) {
    // Only growth uses free space; overwriting costs nothing. With 10 bytes in the file, position
    // 8, 6 bytes to write and 1 free, the end is 14 and the growth 4. That is 3 too many, so 3
    // bytes are stored and the file ends at 11.
    const std::uint64_t end = file->position + bytes.size();
    const std::uint64_t growth = end > data.size() ? end - data.size() : 0;
    if (growth > *freeSpace) {
      // Past the end the growth includes the gap, so the excess can be larger than the write; the
      // minimum stops stored at zero.
      stored -= static_cast<std::size_t>(std::min<std::uint64_t>(stored, growth - *freeSpace));
    }
  }
  // A full disk shows as a short count, not as an error. Leaving here also keeps an empty write
  // beyond the end from lengthening the file.
  if (stored == 0) return stored;
  const std::uint64_t newEnd = file->position + stored;
  if (newEnd > data.size()) {
    if (freeSpace) *freeSpace -= static_cast<std::size_t>(newEnd - data.size());
    // A gap left by a seek past the end is filled with zeros.
    data.resize(newEnd, '\0');
  }
  std::memcpy(data.data() + file->position, bytes.data(), stored);
  file->position += stored;
  return stored;
}

Result<std::uint64_t> MemoryFileSystem::seek(Handle handle, dos::SeekFrom from,
                                             std::int64_t offset) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->device != Device::None) return std::uint64_t{0};
  std::int64_t base = 0;
  if (from == dos::SeekFrom::Current) base = static_cast<std::int64_t>(file->position);
  if (from == dos::SeekFrom::End) base = static_cast<std::int64_t>(file->node->bytes.size());
  // A move to before the start fails and leaves the position alone. One past the end is allowed
  // and changes nothing until a write or truncate.
  if (base + offset < 0) return Error::of(code::InvalidFunction);
  file->position = static_cast<std::uint64_t>(base + offset);
  return file->position;
}

Result<void> MemoryFileSystem::truncate(Handle handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);
  if (file->device != Device::None) return {};
  // The position becomes the new length: a file of 10 bytes is cut to 4 at position 4, and padded
  // with zeros to 12 at position 12.
  file->node->bytes.resize(file->position, '\0');
  return {};
}

Result<void> MemoryFileSystem::close(Handle handle) {
  // Writes already went to the node, so closing only gives up the number and the sharing hold. A
  // second close gives InvalidHandle.
  if (handles_.erase(handle) == 0) return Error::of(code::InvalidHandle);
  return {};
}

Result<dos::DeviceInfo> MemoryFileSystem::deviceInfo(Handle handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  dos::DeviceInfo info;
  // Standard output and error are reported as files, as if redirected, because their text is
  // captured.
  info.characterDevice = file->device != Device::None && file->device != Device::StandardOutput &&
                         file->device != Device::StandardError;
  info.consoleInput = file->device == Device::Console;
  info.consoleOutput = file->device == Device::Console;
  return info;
}

Result<void> MemoryFileSystem::setRawMode(Handle handle) {
  // Only the handle is checked, as reads and writes here pass bytes unaltered anyway.
  if (openFile(handle) == nullptr) return Error::of(code::InvalidHandle);
  return {};
}

Result<dos::FileId> MemoryFileSystem::fileId(const std::string& name) {
  if (deviceNamed(lastComponentOf(name)) != Device::None) return Error::of(code::InvalidFunction);
  const Result<Place> located = locate(name);
  if (!located.ok()) return located.error();
  const Place& place = located.value();
  if (place.entry == nullptr) return Error::of(code::FileNotFound);
  // The first character is taken as the drive letter, so the name must start with its drive. Index
  // numbers are not given out twice, so a file removed and made again has a new id.
  return dos::FileId{static_cast<std::uint64_t>(dos::capital(name[0])), place.entry->index};
}

Result<void> MemoryFileSystem::remove(const std::string& name) {
  const Result<Place> located = locate(name);
  if (!located.ok()) return located.error();
  const Place& place = located.value();
  if (place.entry == nullptr) return Error::of(code::FileNotFound);
  if (place.entry->directory || (place.entry->attributes & attribute::ReadOnly) != 0) {
    return Error::of(code::AccessDenied);
  }
  // No mode lets another program delete an open file.
  if (conflicts(place.entry, Access::ReadWrite, Sharing::DenyAll)) return sharingViolation();
  // The check above found no handle on this node, so erasing the entry may free it.
  place.directory->entries.erase(place.last);
  return {};
}

Result<dos::FoundEntry> MemoryFileSystem::findFirst(const std::string& pattern,
                                                    std::uint8_t attributes, dos::Search& search) {
  // Dropping the old state first means that after a failed search findNext answers NoMoreFiles and
  // does not go on with an earlier one.
  search.state.reset();
  // componentsOf would drop the trailing separator, and "C:\A\" would then find the directory A
  // itself.
  if (pattern.empty() || dos::isSeparator(pattern.back())) return Error::of(code::FileNotFound);
  // The pattern is looked up like a plain name; a wildcard in the last component just leaves the
  // entry null.
  const Result<Place> located = locate(pattern);
  if (!located.ok()) return located.error();
  const Place& place = located.value();
  if (place.last.empty()) return Error::of(code::FileNotFound);

  constexpr std::uint8_t passedOver = attribute::Hidden | attribute::System | attribute::Directory;
  const dos::NameTemplate wanted = dos::templateOf(place.last);
  auto state = std::make_unique<MemorySearch>();
  for (const auto& [name, node] : place.directory->entries) {
    if (!dos::matches(wanted, dos::templateOf(name))) continue;
    // Skips an entry with a hidden, system or directory bit that the caller did not ask for. A
    // hidden file shows only when Hidden is in attributes, while ordinary files show in any case,
    // and read-only or archive bits play no part.
    if ((node->attributes & passedOver & ~attributes) != 0) continue;
    state->names.push_back(name);
  }
  if (state->names.empty()) return Error::of(code::FileNotFound);
  search.state = std::move(state);
  return findNext(search);
}

Result<dos::FoundEntry> MemoryFileSystem::findNext(dos::Search& search) {
  auto* state = dynamic_cast<MemorySearch*>(search.state.get());
  // The cast gives null for a search that was not begun or that failed, so this ends like one that
  // has run out.
  if (state == nullptr || state->next >= state->names.size()) return Error::of(code::NoMoreFiles);
  return dos::FoundEntry{state->names[state->next++]};
}

}  // namespace tolvarn::test

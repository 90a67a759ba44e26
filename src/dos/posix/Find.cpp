#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/DosText.h"
#include "dos/NamePattern.h"
#include "dos/posix/ErrorTable.h"
#include "dos/posix/FileSystem.h"

namespace tolvarn::dos::posix {

namespace {

// One directory search: the directory's entry names in the host's own
// order, read once at the first call, and the place reached in them.
class HostSearch final : public SearchState {
 public:
  HostDirectory directory;  // the directory searched, open
  NameTemplate pattern{};
  std::uint8_t attributes = 0;
  std::vector<std::string> hostNames;
  std::size_t next = 0;
  std::set<std::string> seen;  // DOS names already taken, so each comes once
  std::optional<HostEntry> lastEntry;  // what the last name found resolved to
};

Result<std::vector<std::string>> readDirectory(const HostDirectory& hostDirectory) {
  const int listing =
      ::openat(hostDirectory.descriptor.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return errorFromErrno(errno);
  DIR* directory = ::fdopendir(listing);
  if (directory == nullptr) {
    const int failure = errno;
    ::close(listing);
    return errorFromErrno(failure);
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && isShortName(name)) names.emplace_back(name);
  }
  ::closedir(directory);
  return names;
}

std::uint8_t attributesOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return attribute::Directory;
  // FIFOs, sockets and device nodes are no files DOS could hold.
  if (!S_ISREG(status.st_mode)) return attribute::System;
  return (status.st_mode & S_IWUSR) == 0 ? attribute::ReadOnly : attribute::Normal;
}

// Whether this process may write a file that is writable to its owner: a
// file it may not write is read-only to it, whoever owns it. Root, and the
// owner, may write by the mode, so only another account asks the host; a
// link followed inside the drive is asked of where it leads.
bool mayWrite(const HostDirectory& directory, const HostEntry& entry) {
  // The account as the kernel handed it at start, read without a call: the
  // program never changes it.
  const auto user = static_cast<uid_t>(::getauxval(AT_EUID));
  if (user == 0 || user == entry.status.st_uid) return true;
  const int writable =
      entry.link ? ::faccessat(AT_FDCWD, entry.target.c_str(), W_OK, AT_EACCESS)
                 : ::faccessat(directory.descriptor.get(), entry.name.c_str(), W_OK, AT_EACCESS);
  return writable == 0;
}

// The next entry of the search. Where host names differ only in case, the
// entry is the one that name resolution picks, so a found name opens and
// deletes that same entry.
Result<FoundEntry> nextEntry(HostNames& names, HostSearch& search) {
  constexpr std::uint8_t passedOver = attribute::Hidden | attribute::System | attribute::Directory;
  while (search.next < search.hostNames.size()) {
    const std::string dosName = capitals(search.hostNames[search.next++]);
    if (!matches(search.pattern, templateOf(dosName))) continue;
    if (!search.seen.insert(dosName).second) continue;

    const std::optional<HostEntry> entry = names.entryIn(search.directory, dosName);
    if (!entry) continue;
    std::uint8_t found = attributesOf(entry->status);
    if (found == attribute::Normal && !mayWrite(search.directory, *entry)) {
      found = attribute::ReadOnly;
    }
    if ((found & passedOver & ~search.attributes) != 0) continue;

    search.lastEntry = entry;
    return FoundEntry{dosName, found};
  }
  return Error::of(code::NoMoreFiles);
}

}  // namespace

Result<FoundEntry> PosixFileSystem::findFirst(const std::string& pattern, std::uint8_t attributes,
                                              Search& search) {
  lastFound_.reset();
  search.state.reset();
  // A pattern that ends with a separator names a directory, which holds no
  // name to match.
  if (pattern.empty() || pattern.back() == '\\' || pattern.back() == '/') {
    return Error::of(code::FileNotFound);
  }
  std::string lastComponent;
  Result<HostDirectory> hostDirectory = names_.locateParent(pattern, lastComponent);
  if (!hostDirectory.ok()) return hostDirectory.error();
  if (lastComponent.empty()) return Error::of(code::FileNotFound);

  // A name without wildcards can match one entry only, which resolution
  // finds without reading the whole directory.
  const bool wildcards = lastComponent.find_first_of("*?") != std::string::npos;
  Result<std::vector<std::string>> hostNames =
      wildcards ? readDirectory(hostDirectory.value())
                : Result<std::vector<std::string>>(std::vector<std::string>{lastComponent});
  if (!hostNames.ok()) return hostNames.error();

  auto state = std::make_unique<HostSearch>();
  state->directory = std::move(hostDirectory.value());
  state->pattern = templateOf(lastComponent);
  state->attributes = attributes;
  state->hostNames = std::move(hostNames.value());
  HostSearch& started = *state;
  search.state = std::move(state);

  const Result<FoundEntry> first = nextEntry(names_, started);
  // DOS tells an empty first search from a finished one.
  if (!first.ok()) return Error::of(code::FileNotFound);
  if (!wildcards) {
    // The one name is taken, so the search needs its directory no more; an
    // identity or delete of that name that comes next uses what it found.
    const std::size_t separator = pattern.find_last_of("\\/");
    lastFound_ = FoundByName{
        pattern.substr(0, separator == std::string::npos ? 0 : separator + 1) + first.value().name,
        LocatedEntry{std::move(started.directory), std::move(*started.lastEntry)}};
  }
  return first;
}

Result<FoundEntry> PosixFileSystem::findNext(Search& search) {
  auto* state = dynamic_cast<HostSearch*>(search.state.get());
  if (state == nullptr) return Error::of(code::NoMoreFiles);
  return nextEntry(names_, *state);
}

}  // namespace tolvarn::dos::posix

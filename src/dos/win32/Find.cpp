#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/NamePattern.h"
#include "dos/win32/DosNames.h"
#include "dos/win32/ErrorTable.h"
#include "dos/win32/FileSystem.h"

namespace tolvarn::dos::win32 {

namespace {

struct Entry {
  std::string dosName;
  std::uint8_t attributes = 0;
};

// One directory search: the directory's entries as DOS sees them, read once
// at the first call, and the place reached in them.
class DirectorySearch final : public SearchState {
 public:
  NameTemplate pattern{};
  std::uint8_t attributes = 0;
  std::vector<Entry> entries;
  std::size_t next = 0;
  // Where the listing broke off after its last entry, if it did: the
  // search meets it there instead of its end.
  std::optional<Error> brokenOff;
};

struct Listing {
  std::vector<Entry> entries;
  std::optional<Error> brokenOff;
};

// The entry's DOS attributes: Win32 keeps DOS's bits. A reparse point or a
// device-like entry is still a file or directory to DOS.
std::uint8_t dosAttributes(DWORD attributes) {
  return static_cast<std::uint8_t>(attributes &
                                   (attribute::ReadOnly | attribute::Hidden | attribute::System |
                                    attribute::Directory | attribute::Archive));
}

Result<Listing> readDirectory(const std::wstring& directory) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((directory + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    // An empty directory (a drive's root has no "." entry) holds nothing.
    if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_NO_MORE_FILES) return Listing{};
    return errorFromWin32(failure);
  }
  Listing listing;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::optional<std::string> dosName = dosNameOf(name, found.cAlternateFileName);
    if (!dosName) continue;
    listing.entries.push_back(Entry{*dosName, dosAttributes(found.dwFileAttributes)});
  } while (FindNextFileW(search, &found));
  listing.brokenOff = listingBrokenOffBy(GetLastError());
  FindClose(search);
  return listing;
}

Result<FoundEntry> nextEntry(DirectorySearch& search) {
  constexpr std::uint8_t passedOver = attribute::Hidden | attribute::System | attribute::Directory;
  while (search.next < search.entries.size()) {
    const Entry& entry = search.entries[search.next++];
    if (!matches(search.pattern, templateOf(entry.dosName))) continue;
    if ((entry.attributes & passedOver & ~search.attributes) != 0) continue;
    return FoundEntry{entry.dosName, entry.attributes};
  }
  if (search.brokenOff) return *search.brokenOff;
  return Error::of(code::NoMoreFiles);
}

}  // namespace

Result<FoundEntry> Win32FileSystem::findFirst(const std::string& pattern, std::uint8_t attributes,
                                              Search& search) {
  search.state.reset();
  const std::size_t split = pattern.find_last_of("\\/:");
  const std::string directory = split == std::string::npos ? "" : pattern.substr(0, split + 1);
  const std::string lastComponent =
      split == std::string::npos ? pattern : pattern.substr(split + 1);
  // A pattern that ends with a separator names a directory, which holds no
  // name to match.
  if (lastComponent.empty()) return Error::of(code::FileNotFound);

  Result<Listing> listing = readDirectory(wideName(directory));
  if (!listing.ok()) return listing.error();

  auto state = std::make_unique<DirectorySearch>();
  state->pattern = templateOf(lastComponent);
  state->attributes = attributes;
  state->entries = std::move(listing.value().entries);
  state->brokenOff = listing.value().brokenOff;
  DirectorySearch& started = *state;
  search.state = std::move(state);

  const Result<FoundEntry> first = nextEntry(started);
  // DOS tells an empty first search from a finished one. A listing that
  // broke off before any match is an empty one: a lookup never fails on it,
  // and a deletion finds nothing to delete.
  if (!first.ok()) return Error::of(code::FileNotFound);
  return first;
}

Result<FoundEntry> Win32FileSystem::findNext(Search& search) {
  auto* state = dynamic_cast<DirectorySearch*>(search.state.get());
  if (state == nullptr) return Error::of(code::NoMoreFiles);
  return nextEntry(*state);
}

}  // namespace tolvarn::dos::win32

#include "dos/msdos/HostAccess.h"

#include <string>
#include <vector>

#include "dos/msdos/DosNames.h"

namespace tolvarn::dos::msdos {

namespace {

constexpr std::uint8_t EveryEntry = attribute::Hidden | attribute::System | attribute::Directory;

// The pattern of every entry in the directory a name's last component is in.
std::string everyEntryBeside(const std::string& name) { return asPrefix(directoryOf(name)) + "*.*"; }

}  // namespace

StartDirectory MsdosHostAccess::startDirectory() {
  const char drive = files_.currentDrive();
  const Result<std::string> current = files_.currentDirectory(drive);
  return {StartPlace::Named, std::string(1, drive) + ":\\" + (current.ok() ? current.value() : "")};
}

Result<std::string> MsdosHostAccess::hostName(const std::string& name) {
  const Result<std::string> canonical = files_.trueName(name);
  if (!canonical.ok()) return canonical.error();
  const std::string& shown = canonical.value();
  if (isDeviceName(name) || isDeviceTrueName(shown) || isRootTrueName(shown)) return shown;
  const Result<std::uint8_t> there = files_.attributesOf(name);
  if (there.ok()) return shown;
  const std::uint16_t missing = there.error().code;
  if (missing != code::FileNotFound && missing != code::PathNotFound) return there.error();
  // Function 60h names a file whether or not it is there; where a creation
  // would put it holds only when its directory is there (DOSBox answers
  // code 2 for a missing directory, MS-DOS code 3: the directory tells).
  const std::string directory = directoryOf(shown);
  if (isRootTrueName(directory)) return shown;
  const Result<std::uint8_t> above = files_.attributesOf(directory);
  if (above.ok() && (above.value() & attribute::Directory) != 0) return shown;
  if (!above.ok() && above.error().code != code::FileNotFound &&
      above.error().code != code::PathNotFound) {
    return above.error();
  }
  return Error::of(code::PathNotFound);
}

Result<std::vector<std::string>> MsdosHostAccess::hostNamesBeside(const std::string& name) {
  std::vector<std::string> names;
  Search search;
  Result<FoundEntry> found = files_.findFirst(everyEntryBeside(name), EveryEntry, search);
  if (!found.ok() && found.error().code == code::FileNotFound) return names;
  while (found.ok()) {
    names.push_back(found.value().name);
    found = files_.findNext(search);
  }
  if (found.error().code != code::NoMoreFiles) return found.error();
  return names;
}

}  // namespace tolvarn::dos::msdos

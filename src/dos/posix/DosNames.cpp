#include "dos/posix/DosNames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "dos/DosText.h"

namespace tolvarn::dos::posix {

namespace {

std::optional<std::string> canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool liesInside(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

std::string joined(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += entry;
  return path;
}

// "NAME." is the name NAME: DOS keeps no empty extension.
std::string withoutEmptyExtension(std::string component) {
  if (component.size() > 1 && component.back() == '.' &&
      component.find('.') == component.size() - 1) {
    component.pop_back();
  }
  return component;
}

std::string workingDirectory() {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path) == nullptr) return ".";
  return path;
}

struct DeviceEntry {
  const char* name;
  const char* path;
};

constexpr DeviceEntry Devices[] = {
    {"NUL", "/dev/null"},   {"CON", "/dev/tty"},    {"AUX", "/dev/ttyS0"},  {"COM1", "/dev/ttyS0"},
    {"COM2", "/dev/ttyS1"}, {"COM3", "/dev/ttyS2"}, {"COM4", "/dev/ttyS3"}, {"PRN", "/dev/lp0"},
    {"LPT1", "/dev/lp0"},   {"LPT2", "/dev/lp1"},   {"LPT3", "/dev/lp2"},
};

}  // namespace

HostNames::HostNames() {
  const std::string working = workingDirectory();
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('A' + i);
    const std::string variable = std::string("TOLVARN_DRIVE_") + letter;
    const char* value = std::getenv(variable.c_str());
    const bool named = value != nullptr && *value != '\0';
    if (letter == 'C') {
      // The working directory as getcwd gives it is canonical already.
      drives_[i].root = named ? canonical(value).value_or(value) : working;
    } else if (named && isDirectory(value)) {
      drives_[i].root = canonical(value).value_or(value);
    }
  }
  for (Drive& drive : drives_) {
    if (!drive.root.empty()) drive.currentDirectory = currentDirectoryOf(drive, working);
  }
}

const HostNames::Drive* HostNames::driveOf(char letter) const {
  const char capital = dos::capital(letter);
  if (capital < 'A' || capital > 'Z') return nullptr;
  const Drive& drive = drives_[capital - 'A'];
  return drive.root.empty() ? nullptr : &drive;
}

bool HostNames::driveExists(char letter) const { return driveOf(letter) != nullptr; }

std::optional<std::string> HostNames::currentDirectory(char letter) const {
  const Drive* drive = driveOf(letter);
  if (drive == nullptr) return std::nullopt;
  return drive->currentDirectory;
}


std::string HostNames::currentDirectoryOf(const Drive& drive, const std::string& working) {
  if (!liesInside(working, drive.root) || working == drive.root) return {};
  std::string_view rest(working);
  rest.remove_prefix(drive.root == "/" ? 1 : drive.root.size() + 1);

  std::vector<std::string> components;
  std::string dosForm;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    if (!isShortName(component)) return {};
    components.push_back(capitals(component));
    if (!dosForm.empty()) dosForm += '\\';
    dosForm += components.back();
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }

  // The DOS form must lead back to the working directory: another entry that
  // differs only in case would win the name, and then the place is unnamed.
  auto host = walkDirectories(drive, components, components.size());
  struct stat found {};
  struct stat expected {};
  if (!host.ok() || stat(host.value().c_str(), &found) != 0 ||
      stat(working.c_str(), &expected) != 0 || found.st_dev != expected.st_dev ||
      found.st_ino != expected.st_ino) {
    return {};
  }
  return dosForm;
}

Result<std::vector<std::string>> HostNames::componentsOf(std::string_view dosName,
                                                         const Drive*& drive) {
  if (dosName.size() < 2 || dosName[1] != ':') return Error::of(code::PathNotFound);
  drive = driveOf(dosName[0]);
  if (drive == nullptr) return Error::of(code::PathNotFound);
  std::string_view rest = dosName.substr(2);

  std::vector<std::string> components;
  if (rest.empty() || !isSeparator(rest.front())) {
    std::string_view current(drive->currentDirectory);
    while (!current.empty()) {
      const std::size_t separator = current.find('\\');
      components.emplace_back(current.substr(0, separator));
      current =
          separator == std::string_view::npos ? std::string_view() : current.substr(separator + 1);
    }
  }
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    const std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(capitals(component));
  }
  return components;
}

std::optional<HostNames::Entry> HostNames::visibleEntry(const Drive& drive,
                                                        const std::string& hostPath) const {
  Entry entry{hostPath, {}};
  if (lstat(hostPath.c_str(), &entry.status) != 0) return std::nullopt;
  if (!S_ISLNK(entry.status.st_mode)) return entry;
  // A link is followed only while it stays inside the drive.
  auto target = canonical(hostPath);
  if (!target || !liesInside(*target, drive.root)) return std::nullopt;
  entry.path = std::move(*target);
  if (stat(entry.path.c_str(), &entry.status) != 0) return std::nullopt;
  return entry;
}

std::optional<HostNames::Entry> HostNames::findEntry(const Drive& drive,
                                                     const std::string& directory,
                                                     const std::string& dosComponent) {
  const std::string name = withoutEmptyExtension(dosComponent);
  if (!isShortName(name)) return std::nullopt;

  // The form in capitals wins whenever it exists, so it needs no directory
  // read. A form in small letters cannot be taken the same way: any other
  // spelling of the name comes before it in byte order.
  if (auto entry = visibleEntry(drive, joined(directory, name))) return entry;

  DIR* stream = opendir(directory.c_str());
  if (stream == nullptr) return std::nullopt;
  std::optional<std::string> best;
  std::optional<Entry> bestEntry;
  while (const dirent* found = readdir(stream)) {
    const std::string_view hostName(found->d_name);
    if (!sameIgnoringCase(hostName, name) || !isShortName(hostName)) continue;
    if (best && hostName >= *best) continue;
    if (auto entry = visibleEntry(drive, joined(directory, hostName))) {
      best = std::string(hostName);
      bestEntry = std::move(entry);
    }
  }
  closedir(stream);
  return bestEntry;
}

Result<std::string> HostNames::walkDirectories(const Drive& drive,
                                               const std::vector<std::string>& path,
                                               std::size_t count) {
  std::string host = drive.root;
  for (std::size_t i = 0; i < count; ++i) {
    auto entry = findEntry(drive, host, path[i]);
    if (!entry || !S_ISDIR(entry->status.st_mode)) return Error::of(code::PathNotFound);
    host = std::move(entry->path);
  }
  return host;
}

Result<std::string> HostNames::resolve(std::string_view dosName, struct stat* status) {
  const Drive* drive = nullptr;
  auto components = componentsOf(dosName, drive);
  if (!components.ok()) return components.error();
  const std::vector<std::string>& path = components.value();
  if (path.empty()) {
    if (status != nullptr && stat(drive->root.c_str(), status) != 0) {
      return Error::of(code::PathNotFound);
    }
    return drive->root;
  }

  auto directory = walkDirectories(*drive, path, path.size() - 1);
  if (!directory.ok()) return directory.error();
  auto entry = findEntry(*drive, directory.value(), path.back());
  if (!entry) return Error::of(code::FileNotFound);
  if (status != nullptr) *status = entry->status;
  return std::move(entry->path);
}

Result<std::string> HostNames::resolveParent(std::string_view dosName, std::string& lastComponent) {
  const Drive* drive = nullptr;
  auto components = componentsOf(dosName, drive);
  if (!components.ok()) return components.error();
  const std::vector<std::string>& path = components.value();
  if (path.empty()) return Error::of(code::PathNotFound);

  auto directory = walkDirectories(*drive, path, path.size() - 1);
  if (!directory.ok()) return directory.error();
  const bool pattern = path.back().find_first_of("*?") != std::string::npos;
  lastComponent = pattern ? path.back() : withoutEmptyExtension(path.back());
  return directory;
}

std::optional<std::string> HostNames::devicePath(std::string_view dosName) const {
  const std::size_t start = dosName.find_last_of("\\/:");
  std::string_view last = start == std::string_view::npos ? dosName : dosName.substr(start + 1);
  last = last.substr(0, last.find('.'));
  for (const DeviceEntry& device : Devices) {
    if (sameIgnoringCase(last, device.name)) return std::string(device.path);
  }
  return std::nullopt;
}

}  // namespace tolvarn::dos::posix

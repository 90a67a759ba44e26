/*
 * Turns DOS names into host directories, entries and open descriptors. The constructor settles
 * each drive's root and current directory. After that a name is split into capital components by
 * componentsOf, walked from the root by walkDirectories, and its last part is looked up by
 * entryIn. Each step opens relative to the descriptor of the step before, while the host path
 * carried beside it serves link checks and answers to callers. Root descriptors are shared state:
 * rootOf opens one where the constructor has not, and statBeneath relies on it being open already.
 */
#include "dos/posix/DosNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "dos/DosText.h"
#include "dos/posix/ErrorTable.h"

namespace tolvarn::dos::posix {

namespace {

// The whole path must exist, as realpath fails on a missing component; a dangling link or a loop
// of links therefore gives nothing.
std::optional<std::string> canonical(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

// Opens a drive's root directory and gives its canonical path: the working
// directory's where it is that, else as the host names the open directory
// (one call, where realpath makes one per component); -1 and no path when it
// is no directory.
int openRoot(const char* path, const std::string& working, std::string& canonicalPath) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // The working directory as getcwd gives it is canonical already.
  if (path == working) {
    canonicalPath = working;
    return fd;
  }
  char named[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), named, sizeof named);
  // readlink adds no terminator and cuts a long answer silently, so a length that fills the buffer
  // may be a cut path and is refused. Without a usable /proc the call fails and realpath takes
  // over.
  if (length > 0 && static_cast<std::size_t>(length) < sizeof named && named[0] == '/') {
    canonicalPath.assign(named, static_cast<std::size_t>(length));
  } else {
    canonicalPath = canonical(path).value_or(path);
  }
  return fd;
}

// Compares text only, so both paths must be canonical. With root "/work", "/work/a" lies inside,
// while "/workshop" does not, because the character after the root is 's' and not '/'. The root
// "/" needs its own case, since it already ends in the slash looked for.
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
  // Only a single dot at the very end is dropped: in "NAME." the first dot is at 4, the last
  // position. "A.B." has its first dot at 1 and stays as it is, as do "." and "..".
  if (component.size() > 1 && component.back() == '.' &&
      component.find('.') == component.size() - 1) {
    component.pop_back();
  }
  return component;
}

// The roots that TOLVARN_DRIVE_A to TOLVARN_DRIVE_Z name, by drive, in one
// pass over the environment; as getenv, the first of a name counts.
std::array<const char*, 26> namedDriveRoots() {
  constexpr std::string_view Prefix = "TOLVARN_DRIVE_";
  std::array<const char*, 26> roots{};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    // The prefix is 14 characters, so in "TOLVARN_DRIVE_C=/x" the letter is at 14, '=' at 15 and
    // the value from 16. "TOLVARN_DRIVE_CD=/x" fails, having 'D' at 15. An empty value passes here
    // and is sorted out by the constructor.
    if (!variable.starts_with(Prefix) || variable.size() < Prefix.size() + 2 ||
        variable[Prefix.size() + 1] != '=') {
      continue;
    }
    const char letter = variable[Prefix.size()];
    if (letter < 'A' || letter > 'Z' || roots[letter - 'A'] != nullptr) continue;
    // Points into the environment itself, so the pointers hold only while the environment is
    // unchanged; the constructor uses them at once.
    roots[letter - 'A'] = *entry + Prefix.size() + 2;
  }
  return roots;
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
  const std::array<const char*, 26> namedRoots = namedDriveRoots();
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('A' + i);
    const char* value = namedRoots[i];
    // A variable set to nothing counts as unset: C: then falls back to the working directory and
    // another letter gets no drive.
    const bool named = value != nullptr && *value != '\0';
    Drive& drive = drives_[i];
    // When the directory cannot be opened, the root stays empty, which is the mark of a drive that
    // does not exist.
    if (named) drive.rootDescriptor = openRoot(value, working, drive.root);
    if (letter == 'C' && !named) {
      // The working directory as getcwd gives it is canonical already.
      drive.root = working;
    } else if (letter == 'C' && drive.root.empty()) {
      // C: exists even when its variable names no usable directory. The descriptor stays -1, so
      // rootOf tries again at the first use and reports the path as not found if that fails too.
      drive.root = canonical(value).value_or(value);
    }
  }
  for (Drive& drive : drives_) {
    if (drive.root.empty()) continue;
    const std::optional<std::string> current = currentDirectoryOf(drive, working);
    // When the working directory has no DOS name on this drive, relative names on it start from
    // the root.
    drive.currentDirectory = current.value_or("");
    // Drive C: is the working directory's own unless a variable names it;
    // then a start elsewhere would take the root's TOLVARN.CFG.
    if (&drive == &drives_['C' - 'A'] && !current) {
      // Inside the root yet without a DOS form means that some component is no 8.3 name, or that
      // its DOS form does not lead back to the same directory.
      start_.place =
          liesInside(working, drive.root) ? StartPlace::LongName : StartPlace::OutsideDrive;
      start_.hostPath = working;
    }
  }
}

const HostNames::Drive* HostNames::driveOf(char letter) const {
  const char capital = dos::capital(letter);
  if (capital < 'A' || capital > 'Z') return nullptr;
  const Drive& drive = drives_[capital - 'A'];
  return drive.root.empty() ? nullptr : &drive;
}

// Casting the const away is sound because this overload is only chosen on a HostNames that is not
// const.
HostNames::Drive* HostNames::driveOf(char letter) {
  return const_cast<Drive*>(std::as_const(*this).driveOf(letter));
}

// rootOf hands out these same descriptors, so no HostDirectory of a root may be used after this
// object is gone.
HostNames::~HostNames() {
  if (rootsLeftOpen_) return;
  for (const Drive& drive : drives_) {
    if (drive.rootDescriptor >= 0) ::close(drive.rootDescriptor);
  }
}

bool HostNames::driveExists(char letter) const { return driveOf(letter) != nullptr; }

std::optional<std::string> HostNames::currentDirectory(char letter) const {
  const Drive* drive = driveOf(letter);
  if (drive == nullptr) return std::nullopt;
  return drive->currentDirectory;
}

// Gives "SRC\LIB" for the root /home/u and the working directory /home/u/src/lib.
std::optional<std::string> HostNames::currentDirectoryOf(Drive& drive,
                                                         const std::string& working) {
  // Must come before the prefix is cut off below: with the two paths equal, root.size() + 1 is
  // more than the path holds.
  if (working == drive.root) return "";
  if (!liesInside(working, drive.root)) return std::nullopt;
  std::string_view rest(working);
  rest.remove_prefix(drive.root == "/" ? 1 : drive.root.size() + 1);

  std::vector<std::string> components;
  std::string dosForm;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    if (!isShortName(component)) return std::nullopt;
    components.push_back(capitals(component));
    if (!dosForm.empty()) dosForm += '\\';
    dosForm += components.back();
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }

  // The DOS form must lead back to the working directory: another entry that
  // differs only in case would win the name, and then the place is unnamed.
  auto host = walkDirectories(drive, components, components.size());
  // Device and inode are compared together, as an inode number is unique only within one file
  // system.
  struct stat found {};
  struct stat expected {};
  if (!host.ok() || fstat(host.value().descriptor.get(), &found) != 0 ||
      stat(working.c_str(), &expected) != 0 || found.st_dev != expected.st_dev ||
      found.st_ino != expected.st_ino) {
    return std::nullopt;
  }
  return dosForm;
}

// Works on text alone and asks the host nothing. With the current directory "SRC\LIB",
// "C:..\A.TXT" gives SRC and A.TXT. An empty result stands for the drive's root, and a name
// without a drive letter and colon is refused.
Result<std::vector<std::string>> HostNames::componentsOf(std::string_view dosName,
                                                         Drive*& drive) {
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
    // Doubled and trailing separators vanish here, so "C:\A\\B\" gives A and B. A caller to whom a
    // trailing separator matters must look at the name itself, as createFile does.
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // At the root ".." stays at the root. As folding comes before the walk, the component
      // dropped need not exist, and ".." after a link leads to the link's DOS parent, not to its
      // target's.
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(capitals(component));
  }
  return components;
}

// Judges existence and links only; whether the name is a valid 8.3 name is for the caller to
// check, as entryIn does.
std::optional<HostEntry> HostNames::visibleEntry(const HostDirectory& directory,
                                                 std::string_view hostName) const {
  HostEntry entry;
  entry.name = hostName;
  entry.target = joined(directory.path, hostName);
  if (fstatat(directory.descriptor.get(), entry.name.c_str(), &entry.status,
              AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  if (!S_ISLNK(entry.status.st_mode)) return entry;
  // A link is followed only while it stays inside the drive.
  const Drive* drive = driveOf(directory.drive);
  auto target = canonical(entry.target);
  if (drive == nullptr || !target || !liesInside(*target, drive->root)) return std::nullopt;
  auto status = statBeneath(*drive, *target);
  if (!status) return std::nullopt;
  // The name stays the link's own, for opening it in its directory, while target and status
  // describe what it leads to. openDirectory can so test the status for a directory without caring
  // about links.
  entry.target = std::move(*target);
  entry.link = true;
  entry.status = *status;
  return entry;
}

std::optional<struct stat> HostNames::statBeneath(const Drive& drive,
                                                  const std::string& target) const {
  // realpath and a stat of its answer are two walks, and a link swapped in
  // between would lead the second anywhere: the target is walked again from
  // the root, following no link at all, as a canonical path needs none.
  std::string_view rest(target);
  // For a target equal to the root, root.size() + 1 is one too many, so the cut is limited to the
  // whole length and leaves nothing, the case handled next.
  rest.remove_prefix(std::min(rest.size(), drive.root == "/" ? 1 : drive.root.size() + 1));
  struct stat status {};
  if (rest.empty()) {
    if (fstat(drive.rootDescriptor, &status) != 0) return std::nullopt;
    return status;
  }
  int directory = drive.rootDescriptor;
  HostDescriptor held;
  for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
    const std::string component(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
    // O_PATH asks for no read permission on the directory. With O_NOFOLLOW alone it would yield a
    // descriptor of the link itself; O_DIRECTORY makes a link fail instead.
    const int fd =
        ::openat(directory, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    held = HostDescriptor::owned(fd);
    directory = fd;
  }
  const std::string last(rest);
  if (fstatat(directory, last.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      S_ISLNK(status.st_mode)) {
    return std::nullopt;
  }
  return status;
}

std::optional<HostEntry> HostNames::entryIn(const HostDirectory& directory,
                                            const std::string& dosComponent) {
  const std::string name = withoutEmptyExtension(dosComponent);
  if (!isShortName(name)) return std::nullopt;

  // The form in capitals wins whenever it exists, so it needs no directory
  // read. A form in small letters cannot be taken the same way: any other
  // spelling of the name comes before it in byte order.
  if (auto entry = visibleEntry(directory, name)) return entry;

  // Opening "." anew gives the listing its own read position, starting at the first entry, and a
  // descriptor that closedir may close while the caller's stays open.
  const int listing =
      ::openat(directory.descriptor.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return std::nullopt;
  DIR* stream = fdopendir(listing);
  if (stream == nullptr) {
    ::close(listing);
    return std::nullopt;
  }
  std::optional<HostEntry> best;
  while (const dirent* found = readdir(stream)) {
    const std::string_view hostName(found->d_name);
    if (!sameIgnoringCase(hostName, name) || !isShortName(hostName)) continue;
    // The lowest spelling in byte order wins, whatever order the host lists them in: "Readme"
    // beats "readme", as capitals sort first. A spelling that is invisible never becomes best, so
    // it hides no other.
    if (best && hostName >= best->name) continue;
    if (auto entry = visibleEntry(directory, hostName)) best = std::move(entry);
  }
  closedir(stream);
  return best;
}

Result<HostDescriptor> HostNames::open(const HostDirectory& directory, const HostEntry& entry,
                                       int flags) {
  // An entry without a name is the drive's root, which locate pairs with the root as its own
  // parent.
  const char* name = entry.name.empty() ? "." : entry.name.c_str();
  // O_NOCTTY keeps a terminal opened this way from becoming the controlling one. The identity of a
  // followed link is checked only after the open, so flags must not hold O_TRUNC: the wrong file
  // would already be empty.
  const int fd = ::openat(directory.descriptor.get(), name,
                          flags | O_CLOEXEC | O_NOCTTY | (entry.link ? 0 : O_NOFOLLOW));
  if (fd < 0) return errorFromErrno(errno == ELOOP ? ENOENT : errno);
  HostDescriptor opened = HostDescriptor::owned(fd);
  if (entry.link) {
    // The link may have been changed since the walk looked at it.
    struct stat status {};
    if (fstat(fd, &status) != 0) return errorFromErrno(errno);
    if (status.st_dev != entry.status.st_dev || status.st_ino != entry.status.st_ino) {
      return Error::of(code::FileNotFound);
    }
  }
  return opened;
}

Result<HostDirectory> HostNames::rootOf(Drive& drive) {
  if (drive.rootDescriptor < 0) {
    drive.rootDescriptor = ::open(drive.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (drive.rootDescriptor < 0) return Error::of(code::PathNotFound);
  }
  // The letter comes from the drive's position in drives_, so index 2 gives 'C'; the argument must
  // be an element of that array.
  return HostDirectory{HostDescriptor::lent(drive.rootDescriptor), drive.root,
                       static_cast<char>('A' + (&drive - drives_.data()))};
}

Result<HostDirectory> HostNames::openDirectory(const HostDirectory& directory,
                                               const std::string& dosComponent) {
  const std::string name = withoutEmptyExtension(dosComponent);
  constexpr int flags = O_RDONLY | O_DIRECTORY;
  // The usual case, a directory spelt in capitals, takes one call.
  if (isShortName(name)) {
    // A link fails this open because of O_NOFOLLOW and goes on to entryIn, which checks where it
    // leads.
    const int fd = ::openat(directory.descriptor.get(), name.c_str(),
                            flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      return HostDirectory{HostDescriptor::owned(fd), joined(directory.path, name),
                           directory.drive};
    }
  }
  auto entry = entryIn(directory, dosComponent);
  if (!entry || !S_ISDIR(entry->status.st_mode)) return Error::of(code::PathNotFound);
  auto opened = open(directory, *entry, flags);
  if (!opened.ok()) return Error::of(code::PathNotFound);
  return HostDirectory{std::move(opened.value()), std::move(entry->target), directory.drive};
}

// A count of 0 gives the root, and callers pass one less than the size to stop at the parent. The
// count must not exceed the number of components.
Result<HostDirectory> HostNames::walkDirectories(Drive& drive,
                                                 const std::vector<std::string>& path,
                                                 std::size_t count) {
  auto directory = rootOf(drive);
  for (std::size_t i = 0; i < count && directory.ok(); ++i) {
    directory = openDirectory(directory.value(), path[i]);
  }
  return directory;
}

Result<LocatedEntry> HostNames::locate(std::string_view dosName) {
  Drive* drive = nullptr;
  auto components = componentsOf(dosName, drive);
  if (!components.ok()) return components.error();
  const std::vector<std::string>& path = components.value();
  if (path.empty()) {
    auto root = rootOf(*drive);
    if (!root.ok()) return root.error();
    HostEntry entry;
    entry.target = drive->root;
    if (fstat(root.value().descriptor.get(), &entry.status) != 0) {
      return Error::of(code::PathNotFound);
    }
    return LocatedEntry{std::move(root.value()), std::move(entry)};
  }

  auto directory = walkDirectories(*drive, path, path.size() - 1);
  if (!directory.ok()) return directory.error();
  auto entry = entryIn(directory.value(), path.back());
  if (!entry) return Error::of(code::FileNotFound);
  return LocatedEntry{std::move(directory.value()), std::move(*entry)};
}

Result<HostDescriptor> HostNames::openNamed(std::string_view dosName, int flags) {
  std::string lastComponent;
  auto directory = locateParent(dosName, lastComponent);
  if (!directory.ok() && directory.error().code != code::PathNotFound) return directory.error();
  // Both cases come back as the same code, so locate runs the walk again: it succeeds for the root
  // and repeats the error for a missing directory.
  if (!directory.ok()) {
    // The drive's root itself, or a directory on the way missing.
    auto located = locate(dosName);
    if (!located.ok()) return located.error();
    return open(located.value().parent, located.value().entry, flags);
  }
  const HostDirectory& parent = directory.value();
  // The spelling in capitals wins in entryIn as well, so a direct open that succeeds has found the
  // same entry without a lookup before it.
  if (isShortName(lastComponent)) {
    const int fd = ::openat(parent.descriptor.get(), lastComponent.c_str(),
                            flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd >= 0) return HostDescriptor::owned(fd);
    // A FIFO without a reader is a file that cannot be opened, not a device
    // that is not there.
    struct stat status {};
    if (errno == ENXIO && fstatat(parent.descriptor.get(), lastComponent.c_str(), &status,
                                  AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISFIFO(status.st_mode)) {
      return Error::of(code::AccessDenied);
    }
    // Missing in capitals, or a link: the walk's own rules decide.
    if (errno != ENOENT && errno != ELOOP) return errorFromErrno(errno);
  }
  auto entry = entryIn(parent, lastComponent);
  if (!entry) return Error::of(code::FileNotFound);
  return open(parent, *entry, flags);
}

Result<HostDirectory> HostNames::locateParent(std::string_view dosName,
                                              std::string& lastComponent) {
  Drive* drive = nullptr;
  auto components = componentsOf(dosName, drive);
  if (!components.ok()) return components.error();
  const std::vector<std::string>& path = components.value();
  if (path.empty()) return Error::of(code::PathNotFound);

  auto directory = walkDirectories(*drive, path, path.size() - 1);
  if (!directory.ok()) return directory.error();
  // A pattern keeps its final dot, since "*." and "*" select different files in DOS. The component
  // is not checked for existence or validity; that is left to the caller.
  const bool pattern = path.back().find_first_of("*?") != std::string::npos;
  lastComponent = pattern ? path.back() : withoutEmptyExtension(path.back());
  return directory;
}

Result<std::string> HostNames::resolve(std::string_view dosName, struct stat* status) {
  auto located = locate(dosName);
  if (!located.ok()) return located.error();
  if (status != nullptr) *status = located.value().entry.status;
  return std::move(located.value().entry.target);
}

// Only the path outlives the call, not the open directory, so a later use of it is a fresh walk by
// the host.
Result<std::string> HostNames::resolveParent(std::string_view dosName, std::string& lastComponent) {
  auto directory = locateParent(dosName, lastComponent);
  if (!directory.ok()) return directory.error();
  return std::move(directory.value().path);
}

std::optional<std::string> HostNames::devicePath(std::string_view dosName) const {
  // Directory and extension play no part: "C:\DIR\nul.txt" is cut to "nul.txt", then to "nul", and
  // gives /dev/null even if DIR does not exist.
  const std::size_t start = dosName.find_last_of("\\/:");
  std::string_view last = start == std::string_view::npos ? dosName : dosName.substr(start + 1);
  last = last.substr(0, last.find('.'));
  for (const DeviceEntry& device : Devices) {
    if (sameIgnoringCase(last, device.name)) return std::string(device.path);
  }
  return std::nullopt;
}

}  // namespace tolvarn::dos::posix

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/posix/ErrnoTable.h"
#include "dos/posix/PosixFileSystem.h"

namespace tolvarn::dos::posix {

namespace {

bool readOnly(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

// Only a regular file that may be written can be emptied or deleted: a
// directory or a system entry (FIFO, socket, device node) is refused as DOS
// refuses them, and the owner-write bit is the read-only mark for every
// user, root included.
Result<void> checkWritableFile(const std::string& hostPath) {
  struct stat status {};
  if (::stat(hostPath.c_str(), &status) != 0) return errorFromErrno(errno);
  if (!S_ISREG(status.st_mode) || readOnly(status)) return Error::of(code::AccessDenied);
  return {};
}

// 0, or the host error of a sync that failed. A file that cannot be synced
// (the host keeps nothing to flush for it) has nothing to lose.
int syncRetrying(const std::function<int(int)>& sync, int fd) {
  for (;;) {
    if (sync(fd) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EINVAL || errno == EROFS ? 0 : errno;
  }
}

bool hasWildcard(const std::string& name) { return name.find_first_of("*?") != name.npos; }

// A host file system that keeps no hard links.
bool linksUnsupported(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Makes a new file at `hostPath`, or fails with EEXIST when one is there.
// The file first exists under a name that DOS cannot see (a leading dot),
// locked, and only then gets its own name: another program that finds it
// can never open it before this one holds it. Where the host cannot link,
// the file is made in place and locked right after.
int createLocked(const std::string& directory, const std::string& hostPath, mode_t mode,
                 std::chrono::milliseconds sharingRetry, Error& failure) {
  const auto fail = [&failure](int error) {
    failure = errorFromErrno(error);
    return -1;
  };
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = directory + "/.tolvarn-" + std::to_string(::getpid()) + "-" +
                std::to_string(attempt);
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return fail(errno);
  }
  const Result<void> locked = takeLock(fd, FileLock::Exclusive, sharingRetry);
  if (!locked.ok()) {
    ::unlink(temporary.c_str());
    ::close(fd);
    failure = locked.error();
    return -1;
  }
  const int linked = ::link(temporary.c_str(), hostPath.c_str());
  const int linkError = errno;
  ::unlink(temporary.c_str());
  if (linked == 0) return fd;
  ::close(fd);
  if (!linksUnsupported(linkError)) return fail(linkError);

  fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return fail(errno);
  const Result<void> lockedInPlace = takeLock(fd, FileLock::Exclusive, sharingRetry);
  if (!lockedInPlace.ok()) {
    ::close(fd);
    failure = lockedInPlace.error();
    return -1;
  }
  return fd;
}

char small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (small(a[i]) != small(b[i])) return false;
  }
  return true;
}

bool leadsTo(const std::string& hostPath, const std::string& target) {
  char resolved[PATH_MAX];
  return ::realpath(hostPath.c_str(), resolved) != nullptr && target == resolved;
}

// Resolution follows a link to its target, but a deletion removes the
// directory entry itself, as DOS does. The entry is the one resolution
// picked: the name as written, in small letters, else the first in byte
// order, that leads to the target.
std::string entryOf(const std::string& directory, const std::string& dosComponent,
                    const std::string& target) {
  std::string lower = dosComponent;
  for (char& c : lower) c = small(c);
  for (const std::string& candidate : {dosComponent, lower}) {
    const std::string path = directory + "/" + candidate;
    if (leadsTo(path, target)) return path;
  }
  std::vector<std::string> variants;
  if (DIR* stream = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(stream)) {
      if (sameIgnoringCase(entry->d_name, dosComponent)) variants.emplace_back(entry->d_name);
    }
    ::closedir(stream);
  }
  std::sort(variants.begin(), variants.end());
  for (const std::string& variant : variants) {
    const std::string path = directory + "/" + variant;
    if (leadsTo(path, target)) return path;
  }
  return target;
}

}  // namespace

Result<Handle> PosixFileSystem::create(const std::string& name, std::uint8_t attributes) {
  return createFile(name, attributes, true);
}

Result<Handle> PosixFileSystem::createNew(const std::string& name, std::uint8_t attributes) {
  return createFile(name, attributes, false);
}

Result<Handle> PosixFileSystem::createFile(const std::string& name, std::uint8_t attributes,
                                           bool replace) {
  // On a device name DOS opens the device and creates nothing.
  if (names_.devicePath(name)) return open(name, Access::ReadWrite, Sharing::Compatibility);

  // A created file is open for reading and writing in compatibility mode, as
  // function 3Ch opens it, so no other open may share it. The lock comes
  // before the file is emptied: another holder's data is not cut under it.
  const auto openCreated = [this](int fd, bool existed,
                                  std::string newEntryDirectory) -> Result<Handle> {
    if (existed && ::ftruncate(fd, 0) != 0) {
      const Error failure = errorFromErrno(errno);
      ::close(fd);
      return failure;
    }
    OpenFile file;
    file.fd = fd;
    file.regularFile = true;
    file.access = Access::ReadWrite;
    file.written = true;
    file.newEntryDirectory = std::move(newEntryDirectory);
    return addHandle(std::move(file));
  };

  const Result<std::string> existing = names_.resolve(name);
  if (existing.ok() && !replace) return Error::of(code::FileExists);
  if (existing.ok()) {
    const Result<void> writable = checkWritableFile(existing.value());
    if (!writable.ok()) return writable.error();
    const int fd = ::open(existing.value().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errorFromErrno(errno);
    const Result<void> locked = takeLock(fd, FileLock::Exclusive, options_.sharingRetry);
    if (!locked.ok()) {
      ::close(fd);
      return locked.error();
    }
    return openCreated(fd, true, "");
  }
  if (existing.error().code != code::FileNotFound) return existing.error();

  std::string lastComponent;
  const Result<std::string> directory = names_.resolveParent(name, lastComponent);
  if (!directory.ok()) return directory.error();
  if (lastComponent.empty() || hasWildcard(lastComponent)) return Error::of(code::AccessDenied);

  // The new entry takes the DOS name, in capitals. Neither a link nor an
  // exclusive create follows an entry that is invisible to DOS (a link
  // leading out of the drive).
  const std::string hostPath = directory.value() + "/" + lastComponent;
  const mode_t mode = (attributes & attribute::ReadOnly) != 0 ? 0444 : 0666;
  Error failure;
  const int fd = createLocked(directory.value(), hostPath, mode, options_.sharingRetry, failure);
  if (fd < 0 && failure.code == code::FileExists) {
    // Made by another program since the lookup above, or a link DOS cannot see.
    return Error::of(replace || !names_.resolve(name).ok() ? code::AccessDenied : code::FileExists);
  }
  if (fd < 0) return failure;
  return openCreated(fd, false, directory.value());
}

Result<std::size_t> PosixFileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);

  std::size_t stored = 0;
  while (stored < bytes.size()) {
    const ssize_t written = ::write(file->fd, bytes.data() + stored, bytes.size() - stored);
    if (written > 0) {
      stored += static_cast<std::size_t>(written);
      if (file->regularFile) file->written = true;
      continue;
    }
    if (written == 0) break;
    if (errno == EINTR) continue;
    // A full disk is no failure of the call: it stores what fits.
    if (errno == ENOSPC || errno == EDQUOT) break;
    return errorFromErrno(errno);
  }
  return stored;
}

Result<std::uint64_t> PosixFileSystem::seek(Handle handle, SeekFrom from, std::int64_t offset) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);

  int whence = SEEK_SET;
  if (from == SeekFrom::Current) whence = SEEK_CUR;
  if (from == SeekFrom::End) whence = SEEK_END;
  const off_t position = ::lseek(file->fd, static_cast<off_t>(offset), whence);
  if (position < 0) return errorFromErrno(errno);
  return static_cast<std::uint64_t>(position);
}

Result<void> PosixFileSystem::truncate(Handle handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);
  // A device has no length; DOS takes the empty write and does nothing.
  if (file->characterDevice) return {};

  const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
  if (position < 0) return errorFromErrno(errno);
  if (::ftruncate(file->fd, position) != 0) return errorFromErrno(errno);
  if (file->regularFile) file->written = true;
  return {};
}

Result<void> PosixFileSystem::makeDurable(const OpenFile& file) {
  if (!file.written) return {};
  int failure = syncRetrying(options_.sync, file.fd);
  if (failure == 0 && !file.newEntryDirectory.empty()) {
    const int directory =
        ::open(file.newEntryDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    failure = directory < 0 ? errno : syncRetrying(options_.sync, directory);
    if (directory >= 0) ::close(directory);
  }
  if (failure == 0) return {};
  // The data did not fit after all. A close cannot store fewer bytes than it
  // was given, so it says "disk full" as an error of its own.
  if (failure == ENOSPC || failure == EDQUOT) return Error::of(code::DiskFull);
  return errorFromErrno(failure);
}

Result<void> PosixFileSystem::remove(const std::string& name) {
  if (names_.devicePath(name)) return Error::of(code::AccessDenied);

  const Result<std::string> hostPath = names_.resolve(name);
  if (!hostPath.ok()) return hostPath.error();
  const Result<void> writable = checkWritableFile(hostPath.value());
  if (!writable.ok()) return writable.error();

  std::string lastComponent;
  const Result<std::string> directory = names_.resolveParent(name, lastComponent);
  if (!directory.ok()) return directory.error();
  const std::string entry = entryOf(directory.value(), lastComponent, hostPath.value());
  if (::unlink(entry.c_str()) != 0) return errorFromErrno(errno);
  return {};
}

}  // namespace tolvarn::dos::posix

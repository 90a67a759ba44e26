// Making files: function 3Ch, which empties a file that is there, and 5Bh,
// which makes only a new one.

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/DosText.h"
#include "dos/posix/ErrorTable.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/WritableFile.h"

namespace tolvarn::dos::posix {

namespace {

// A host file system that keeps no hard links.
bool linksUnsupported(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Makes a new file `name` in the open `directory`, or fails with EEXIST when
// one is there. The file first exists under a name that DOS cannot see (a
// leading dot), locked, and only then gets its own name: another program
// that finds it can never open it before this one holds it. Where the host
// cannot link, the file is made in place and locked right after.
int createLocked(int directory, const std::string& name, mode_t mode,
                 std::chrono::milliseconds sharingRetry, Error& failure) {
  const auto fail = [&failure](int error) {
    failure = errorFromErrno(error);
    return -1;
  };
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = ".tolvarn-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::openat(directory, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return fail(errno);
  }
  const Result<void> locked = takeLock(fd, FileLock::Exclusive, sharingRetry);
  if (!locked.ok()) {
    ::unlinkat(directory, temporary.c_str(), 0);
    ::close(fd);
    failure = locked.error();
    return -1;
  }
  const int linked = ::linkat(directory, temporary.c_str(), directory, name.c_str(), 0);
  const int linkError = errno;
  ::unlinkat(directory, temporary.c_str(), 0);
  if (linked == 0) return fd;
  ::close(fd);
  if (!linksUnsupported(linkError)) return fail(linkError);

  fd = ::openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return fail(errno);
  const Result<void> lockedInPlace = takeLock(fd, FileLock::Exclusive, sharingRetry);
  if (!lockedInPlace.ok()) {
    ::close(fd);
    failure = lockedInPlace.error();
    return -1;
  }
  return fd;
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
  beginCall();
  // On a device name DOS opens the device and creates nothing.
  if (names_.devicePath(name)) return open(name, Access::ReadWrite, Sharing::Compatibility);
  // A name that ends in a separator names no file, to make as to open.
  if (!name.empty() && isSeparator(name.back())) return Error::of(code::AccessDenied);

  // A created file is open for reading and writing in compatibility mode, as
  // function 3Ch opens it, so no other open may share it. The lock comes
  // before the file is emptied: another holder's data is not cut under it.
  const auto openCreated = [this](int fd, bool existed,
                                  HostDescriptor newEntryDirectory) -> Result<Handle> {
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

  std::string lastComponent;
  Result<HostDirectory> directory = names_.locateParent(name, lastComponent);
  if (!directory.ok()) return directory.error();
  const std::optional<HostEntry> existing = names_.entryIn(directory.value(), lastComponent);
  if (existing && !replace) return Error::of(code::FileExists);
  if (existing) {
    const Result<void> writable = checkWritableFile(existing->status);
    if (!writable.ok()) return writable.error();
    Result<HostDescriptor> opened =
        names_.open(directory.value(), *existing, O_RDWR | O_NONBLOCK);
    if (!opened.ok()) return opened.error();
    // What opened is emptied only if it is still a file that may be written.
    struct stat status {};
    if (fstat(opened.value().get(), &status) != 0) return errorFromErrno(errno);
    const Result<void> stillWritable = checkWritableFile(status);
    if (!stillWritable.ok()) return stillWritable.error();
    const Result<void> locked =
        takeLock(opened.value().get(), FileLock::Exclusive, options_.sharingRetry);
    if (!locked.ok()) return locked.error();
    return openCreated(opened.value().release(), true, {});
  }
  if (lastComponent.empty() || hasWildcard(lastComponent)) return Error::of(code::AccessDenied);

  // The new entry takes the DOS name, in capitals. Neither a link nor an
  // exclusive create follows an entry that is invisible to DOS (a link
  // leading out of the drive).
  const mode_t mode = (attributes & attribute::ReadOnly) != 0 ? 0444 : 0666;
  Error failure;
  const int fd = createLocked(directory.value().descriptor.get(), lastComponent, mode,
                              options_.sharingRetry, failure);
  if (fd < 0 && failure.code == code::FileExists) {
    // Made by another program since the lookup above, or a link DOS cannot see.
    return Error::of(replace || !names_.entryIn(directory.value(), lastComponent)
                         ? code::AccessDenied
                         : code::FileExists);
  }
  if (fd < 0) return failure;
  return openCreated(fd, false, std::move(directory.value().descriptor));
}

}  // namespace tolvarn::dos::posix

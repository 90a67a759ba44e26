#include "dos/posix/FileSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "dos/DosText.h"
#include "dos/posix/Break.h"
#include "dos/posix/ErrorTable.h"

namespace tolvarn::dos::posix {

namespace {

constexpr Handle FirstFreeHandle = 5;
// The host block of a file read ahead: the program reads 512 bytes at a time.
constexpr std::size_t ReadAheadSize = 32 * 1024;
constexpr off_t ReadBlock = 512;
constexpr const char* ConsoleDevice = "/dev/tty";

// Read-only is the owner-write bit, for every user: root must not write
// either. A FIFO opens for reading only: written, it would wait for a reader,
// and opened both ways it would be its own writer and wait on itself. A
// device node reached by a file's name is none of DOS's devices (those have
// their own names): read, /dev/zero or a disk would never end.
bool openableAs(const struct stat& status, Access access) {
  if (S_ISDIR(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
    return false;
  }
  if (access == Access::Read) return true;
  return !S_ISFIFO(status.st_mode) && (status.st_mode & S_IWUSR) != 0;
}

Result<FileId> identityOf(const struct stat& status) {
  // A device opens as often as it is asked to, under any name.
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return Error::of(code::InvalidFunction);
  return FileId{static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
}

int accessFlags(Access access) {
  switch (access) {
    case Access::Read: return O_RDONLY;
    case Access::Write: return O_WRONLY;
    case Access::ReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

}  // namespace

PosixFileSystem::PosixFileSystem(PosixFileSystemOptions options) : options_(std::move(options)) {
  if (options_.rootsCloseWithProcess) names_.leaveRootsOpen();
  // A standard descriptor closed at start gets the null device, or the first
  // file opened would take its number and the run's standard output or error
  // would go into that file. One poll tells which are closed.
  pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const bool polled = ::poll(standard, 3, 0) >= 0;
  for (int fd = 0; fd <= 2; ++fd) {
    const bool closed = polled ? (standard[fd].revents & POLLNVAL) != 0
                               : ::fcntl(fd, F_GETFD) < 0 && errno == EBADF;
    if (closed) {
      const int nul = ::open("/dev/null", O_RDWR | O_NOCTTY);
      if (nul >= 0 && nul != fd) {
        ::dup2(nul, fd);
        ::close(nul);
      }
    }
    OpenFile file;
    file.fd = fd;
    file.access = Access::ReadWrite;
    file.examined = false;
    handles_[static_cast<Handle>(fd)] = std::move(file);
  }
}

void PosixFileSystem::examine(OpenFile& file) {
  // What a standard handle is does not change while the run goes: it is
  // asked once, the first time the run uses the handle.
  file.examined = true;
  struct stat st {};
  file.characterDevice = fstat(file.fd, &st) == 0 && S_ISCHR(st.st_mode);
  // Only a character device can be a terminal.
  file.console = file.characterDevice && isatty(file.fd) != 0;
}

PosixFileSystem::~PosixFileSystem() {
  sendHeldOutput();
  for (auto& [handle, file] : handles_) {
    if (file.rawMode) tcsetattr(file.fd, TCSANOW, &file.savedMode);
    if (file.fd > 2) ::close(file.fd);
  }
}

char PosixFileSystem::currentDrive() { return names_.currentDrive(); }

bool PosixFileSystem::driveExists(char letter) { return names_.driveExists(letter); }

Result<std::string> PosixFileSystem::currentDirectory(char letter) {
  auto directory = names_.currentDirectory(letter);
  if (!directory) return Error::of(code::InvalidDrive);
  return std::move(*directory);
}

PosixFileSystem::OpenFile* PosixFileSystem::openFile(Handle handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return nullptr;
  if (!it->second.examined) examine(it->second);
  return &it->second;
}

Handle PosixFileSystem::addHandle(OpenFile file) {
  Handle handle = FirstFreeHandle;
  while (handles_.count(handle) != 0) ++handle;
  handles_[handle] = std::move(file);
  return handle;
}

Result<Handle> PosixFileSystem::open(const std::string& name, Access access, Sharing sharing) {
  beginCall();
  if (auto device = names_.devicePath(name)) {
    return openDevice(*device, access, sharing, *device == ConsoleDevice);
  }
  // A name that ends in a separator names the entries of a directory, never
  // a file, even where the host would take the separator away.
  if (!name.empty() && isSeparator(name.back())) return Error::of(code::AccessDenied);
  // Without O_NONBLOCK a FIFO would wait here for its other end. Nothing is
  // changed by the open itself, so what it opened is checked after it.
  auto opened = names_.openNamed(name, accessFlags(access) | O_NONBLOCK);
  if (!opened.ok()) return opened.error();
  OpenFile file;
  struct stat status {};
  if (fstat(opened.value().get(), &status) != 0) return errorFromErrno(errno);
  if (!openableAs(status, access)) return Error::of(code::AccessDenied);
  file.characterDevice = S_ISCHR(status.st_mode);
  file.regularFile = S_ISREG(status.st_mode);
  if (S_ISFIFO(status.st_mode)) {
    const Result<void> writer = takeFifo(opened.value().get(), file);
    if (!writer.ok()) return writer.error();
  }
  // A regular file takes no notice of O_NONBLOCK; anything else waits again
  // from here on, as DOS would wait for a device.
  if (!file.regularFile) {
    const int flags = fcntl(opened.value().get(), F_GETFL);
    if (flags >= 0) fcntl(opened.value().get(), F_SETFL, flags & ~O_NONBLOCK);
  }
  const FileId id{static_cast<std::uint64_t>(status.st_dev),
                  static_cast<std::uint64_t>(status.st_ino)};
  if (file.regularFile) {
    const FileLock lock = lockFor(access, sharing);
    // This process lets go of its own lock only when the program says so:
    // a wait for it would last the whole retry for nothing.
    if (lockedHere(id, lock)) {
      return Error{code::AccessDenied, code::SharingViolation, Critical::None, false};
    }
    const Result<void> locked = takeLock(opened.value().get(), lock, options_.sharingRetry);
    if (!locked.ok()) return locked.error();
    file.lock = lock;
    file.readsAhead = access == Access::Read && lock == FileLock::Shared;
    // A small file needs no large block: it is read whole all the same.
    file.aheadSize = static_cast<std::size_t>(
        std::clamp<off_t>(status.st_size, ReadBlock, static_cast<off_t>(ReadAheadSize)));
  }
  file.fd = opened.value().release();
  file.access = access;
  file.sharing = sharing;
  file.dosName = name;
  file.id = id;
  return addHandle(std::move(file));
}

bool PosixFileSystem::lockedHere(const FileId& id, FileLock lock) const {
  if (lock == FileLock::None) return false;
  for (const auto& [handle, file] : handles_) {
    if (file.dosName.empty() || file.lock == FileLock::None || !(file.id == id)) continue;
    if (lock == FileLock::Exclusive || file.lock == FileLock::Exclusive) return true;
  }
  return false;
}

Result<void> PosixFileSystem::takeFifo(int fd, OpenFile& file) {
  // With nobody writing the FIFO reads as empty at once: it cannot be opened.
  // Whatever a writer put in already is kept for the first reads.
  file.aheadSize = ReadAheadSize;
  file.ahead.reset(new std::uint8_t[file.aheadSize]);
  ssize_t got;
  while ((got = ::read(fd, file.ahead.get(), file.aheadSize)) < 0 && errno == EINTR) {
  }
  if (got == 0) return Error::of(code::AccessDenied);
  if (got < 0 && errno != EAGAIN) return errorFromErrno(errno);
  file.readsAhead = true;
  file.aheadCount = got > 0 ? static_cast<std::size_t>(got) : 0;
  return {};
}

Result<Handle> PosixFileSystem::openDevice(const std::string& devicePath, Access access,
                                           Sharing sharing, bool console) {
  // Without O_NONBLOCK a serial port would wait for its carrier here.
  const int fd =
      ::open(devicePath.c_str(), accessFlags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errorFromErrno(errno);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  struct stat st {};
  OpenFile file;
  file.fd = fd;
  file.characterDevice = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
  file.console = console;
  file.access = access;
  file.sharing = sharing;
  return addHandle(std::move(file));
}

Result<std::size_t> PosixFileSystem::read(Handle handle, std::span<std::uint8_t> buffer) {
  beginCall();
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Write) return Error::of(code::AccessDenied);
  if (!file->readsAhead) return hostRead(*file, buffer);

  if (file->aheadPosition == file->aheadCount) {
    // Left uninitialised: the host fills only what the file holds.
    if (!file->ahead) file->ahead.reset(new std::uint8_t[file->aheadSize]);
    const Result<std::size_t> got =
        hostRead(*file, std::span(file->ahead.get(), file->aheadSize));
    file->aheadCount = got.ok() ? got.value() : 0;
    file->aheadPosition = 0;
    if (!got.ok()) return got;
  }
  const std::size_t count = std::min(buffer.size(), file->aheadCount - file->aheadPosition);
  std::copy_n(file->ahead.get() + file->aheadPosition, count, buffer.begin());
  file->aheadPosition += count;
  return count;
}

Result<std::size_t> PosixFileSystem::hostRead(OpenFile& file, std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer.data(), buffer.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    // A break ends the wait so that the run sees it at its next step.
    if (errno == EINTR && !breakPending()) continue;
    Error failure = errorFromErrno(errno);
    failure.onCharacterDevice = file.characterDevice;
    return failure;
  }
}

Result<void> PosixFileSystem::close(Handle handle) {
  beginCall();
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->rawMode) tcsetattr(file->fd, TCSANOW, &file->savedMode);
  // The host's own standard descriptors stay: the stops still write there.
  if (file->fd <= 2) {
    handles_.erase(handle);
    return {};
  }
  // The handle goes whatever fails; closing the descriptor drops its lock.
  const Result<void> durable = makeDurable(*file);
  const int closed = ::close(file->fd);
  const int failure = errno;
  handles_.erase(handle);
  if (!durable.ok()) return durable;
  // After EINTR the descriptor is gone all the same.
  if (closed != 0 && failure != EINTR) return errorFromErrno(failure);
  return {};
}

Result<DeviceInfo> PosixFileSystem::deviceInfo(Handle handle) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  // What a handle is does not change while it is open: the open asked.
  DeviceInfo info;
  info.characterDevice = file->characterDevice;
  info.consoleInput = info.characterDevice && file->console;
  info.consoleOutput = info.characterDevice && file->console;
  return info;
}

Result<FileId> PosixFileSystem::fileId(const std::string& name) {
  if (names_.devicePath(name)) return Error::of(code::InvalidFunction);
  // A name the program holds open still leads to the file it holds, as DOS
  // sees it (DOS lets no one rename or delete an open file): its open asked
  // the host already.
  for (const auto& [handle, file] : handles_) {
    if (!file.dosName.empty() && file.dosName == name) return file.id;
  }
  // So did the search that just found the name.
  if (lastFound_ && lastFound_->dosName == name) return identityOf(lastFound_->located.entry.status);
  const Result<LocatedEntry> located = names_.locate(name);
  if (!located.ok()) return located.error();
  return identityOf(located.value().entry.status);
}

Result<void> PosixFileSystem::setRawMode(Handle handle) {
  beginCall();
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (!file->characterDevice) return Error::of(code::InvalidFunction);
  // A device without a line discipline (NUL, a printer) has nothing to switch.
  if (isatty(file->fd) == 0 || file->rawMode) return {};
  termios mode{};
  if (tcgetattr(file->fd, &mode) != 0) return errorFromErrno(errno);
  file->savedMode = mode;
  // Bytes as typed: no line editing, no echo, CR stays CR, the suspend and
  // quit keys are bytes. The interrupt key keeps its signal: it is the break.
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR));
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(file->fd, TCSANOW, &mode) != 0) return errorFromErrno(errno);
  file->rawMode = true;
  return {};
}

}  // namespace tolvarn::dos::posix

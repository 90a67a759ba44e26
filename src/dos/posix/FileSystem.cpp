#include "dos/posix/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "dos/posix/Break.h"
#include "dos/posix/ErrorTable.h"

namespace tolvarn::dos::posix {

namespace {

constexpr Handle FirstFreeHandle = 5;
// The host block of a file read ahead: the program reads 512 bytes at a time.
constexpr std::size_t ReadAheadSize = 32 * 1024;
constexpr const char* ConsoleDevice = "/dev/tty";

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
  for (int fd = 0; fd <= 2; ++fd) {
    OpenFile file;
    file.fd = fd;
    struct stat st {};
    // A standard descriptor closed at start gets the null device, or the
    // first file opened would take its number and the run's standard output
    // or error would go into that file.
    if (fstat(fd, &st) != 0 && errno == EBADF) {
      const int nul = ::open("/dev/null", O_RDWR | O_NOCTTY);
      if (nul >= 0 && nul != fd) {
        ::dup2(nul, fd);
        ::close(nul);
      }
    }
    file.characterDevice = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    // Only a character device can be a terminal.
    file.console = file.characterDevice && isatty(fd) != 0;
    file.access = Access::ReadWrite;
    handles_[static_cast<Handle>(fd)] = std::move(file);
  }
}

PosixFileSystem::~PosixFileSystem() {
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
  return it == handles_.end() ? nullptr : &it->second;
}

Handle PosixFileSystem::addHandle(OpenFile file) {
  Handle handle = FirstFreeHandle;
  while (handles_.count(handle) != 0) ++handle;
  handles_[handle] = std::move(file);
  return handle;
}

Result<Handle> PosixFileSystem::open(const std::string& name, Access access, Sharing sharing) {
  if (auto device = names_.devicePath(name)) {
    return openDevice(*device, access, sharing, *device == ConsoleDevice);
  }
  struct stat st {};
  auto host = names_.resolve(name, &st);
  if (!host.ok()) return host.error();
  if (S_ISDIR(st.st_mode)) return Error::of(code::AccessDenied);
  // Read-only is the owner-write bit, for every user: root must not write either.
  if (access != Access::Read && (st.st_mode & S_IWUSR) == 0) {
    return Error::of(code::AccessDenied);
  }
  // A FIFO waits here for its writer; a break ends the wait.
  int fd;
  while ((fd = ::open(host.value().c_str(), accessFlags(access) | O_CLOEXEC | O_NOCTTY)) < 0 &&
         errno == EINTR && !breakPending()) {
  }
  if (fd < 0) return errorFromErrno(errno);
  struct stat opened {};
  const bool known = fstat(fd, &opened) == 0;
  OpenFile file;
  file.characterDevice = known && S_ISCHR(opened.st_mode);
  file.regularFile = known && S_ISREG(opened.st_mode);
  if (file.regularFile) {
    const FileLock lock = lockFor(access, sharing);
    const Result<void> locked = takeLock(fd, lock, options_.sharingRetry);
    if (!locked.ok()) {
      ::close(fd);
      return locked.error();
    }
    file.readsAhead = access == Access::Read && lock == FileLock::Shared;
  }
  file.fd = fd;
  file.access = access;
  file.sharing = sharing;
  return addHandle(std::move(file));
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
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Write) return Error::of(code::AccessDenied);
  if (!file->readsAhead) return hostRead(*file, buffer);

  if (file->aheadPosition == file->aheadCount) {
    // Left uninitialised: the host fills only what the file holds.
    if (!file->ahead) file->ahead.reset(new std::uint8_t[ReadAheadSize]);
    const Result<std::size_t> got = hostRead(*file, std::span(file->ahead.get(), ReadAheadSize));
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
  struct stat st {};
  const Result<std::string> host = names_.resolve(name, &st);
  if (!host.ok()) return host.error();
  // A device opens as often as it is asked to, under any name.
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return Error::of(code::InvalidFunction);
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

Result<void> PosixFileSystem::setRawMode(Handle handle) {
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

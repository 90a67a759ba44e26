// Writing, moving the position, cutting and making what was written durable.

#include <cerrno>

#include <unistd.h>

#include "dos/posix/ErrorTable.h"
#include "dos/posix/FileSystem.h"
#include "dos/posix/WholeWrite.h"

namespace tolvarn::dos::posix {

void PosixFileSystem::sendHeldOutput() {
  // Standard output takes the text or loses it, as a screen line would.
  writeWhole(STDOUT_FILENO, heldOutput_);
  heldOutput_.clear();
}

void PosixFileSystem::beginCall() {
  sendHeldOutput();
  lastFound_.reset();
}

Result<std::size_t> PosixFileSystem::write(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  if (file->access == Access::Read) return Error::of(code::AccessDenied);
  if (handle == StandardOutput && holdOutput_ && !file->console) {
    lastFound_.reset();
    heldOutput_.append(bytes.begin(), bytes.end());
    return bytes.size();
  }
  beginCall();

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
  beginCall();
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);

  int whence = SEEK_SET;
  if (from == SeekFrom::Current) whence = SEEK_CUR;
  if (from == SeekFrom::End) whence = SEEK_END;
  // The host is ahead of the program by what was read ahead and not served.
  if (from == SeekFrom::Current) {
    offset -= static_cast<std::int64_t>(file->aheadCount - file->aheadPosition);
  }
  file->aheadCount = 0;
  file->aheadPosition = 0;
  const off_t position = ::lseek(file->fd, static_cast<off_t>(offset), whence);
  if (position < 0) return errorFromErrno(errno);
  return static_cast<std::uint64_t>(position);
}

Result<std::uint64_t> PosixFileSystem::skipHole(Handle handle) {
  beginCall();
  OpenFile* file = openFile(handle);
  if (file == nullptr) return Error::of(code::InvalidHandle);
  const off_t host = ::lseek(file->fd, 0, SEEK_CUR);
  if (host < 0) return errorFromErrno(errno);
  // Where the program is: the host is ahead by what was read ahead.
  const off_t here = host - static_cast<off_t>(file->aheadCount - file->aheadPosition);
  off_t data = ::lseek(file->fd, here, SEEK_DATA);
  // No data after here: the hole runs to the end.
  if (data < 0 && errno == ENXIO) data = ::lseek(file->fd, 0, SEEK_END);
  // Data right here, or a host without SEEK_DATA: nothing to skip.
  if (data < 0 || data == here) {
    if (::lseek(file->fd, host, SEEK_SET) < 0) return errorFromErrno(errno);
    return static_cast<std::uint64_t>(here);
  }
  file->aheadCount = 0;
  file->aheadPosition = 0;
  return static_cast<std::uint64_t>(data);
}

Result<void> PosixFileSystem::truncate(Handle handle) {
  beginCall();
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

int PosixFileSystem::syncRetrying(int fd) const {
  for (;;) {
    if (options_.sync(fd) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EINVAL || errno == EROFS ? 0 : errno;
  }
}

Result<void> PosixFileSystem::makeDurable(const OpenFile& file) {
  if (!file.written) return {};
  int failure = syncRetrying(file.fd);
  if (failure == 0 && file.newEntryDirectory.get() >= 0) {
    failure = syncRetrying(file.newEntryDirectory.get());
  }
  if (failure == 0) return {};
  // The data did not fit after all. A close cannot store fewer bytes than it
  // was given, so it says "disk full" as an error of its own.
  if (failure == ENOSPC || failure == EDQUOT) return Error::of(code::DiskFull);
  return errorFromErrno(failure);
}

}  // namespace tolvarn::dos::posix

// Changes to a file made by replacing it whole, serialised by a lock beside
// it: every name below is used relative to the directory that holds the
// file, opened once, so that a swap of a directory on the way leads nowhere.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <vector>

#include "dos/DosText.h"
#include "dos/posix/ErrorTable.h"
#include "dos/posix/HostAccess.h"
#include "dos/posix/WholeWrite.h"

namespace tolvarn::dos::posix {

namespace {

// The names the host uses beside the file: a leading dot and a long suffix
// keep them out of every DOS name and every search.
std::string lockName(const std::string& name) { return "." + name + ".tolvarn-lock"; }
std::string newName(const std::string& name) { return "." + name + ".tolvarn-new"; }

class ChangeLock final : public HeldLock {
 public:
  explicit ChangeLock(int fd) : fd_(fd) {}
  ~ChangeLock() override { ::close(fd_); }
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

 private:
  int fd_;
};

class OpenDirectory {
 public:
  explicit OpenDirectory(int fd) : fd_(fd) {}
  ~OpenDirectory() { ::close(fd_); }
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool inGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

// The old file's bytes from `from` to `to`, written at `at` of `out` in
// blocks: its holes are skipped and stay holes.
Result<void> copyRange(int old, int out, off_t from, off_t to, off_t at) {
  std::vector<std::uint8_t> block(64 * 1024);
  for (off_t p = from; p < to;) {
    off_t data = ::lseek(old, p, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // a hole to the end
    off_t hole = data < 0 ? to : ::lseek(old, data, SEEK_HOLE);
    if (data < 0) data = p;  // no holes known here: all of it is data
    if (hole < 0) return errorFromErrno(errno);
    for (p = data; p < std::min(hole, to);) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<off_t>(std::min(hole, to) - p, off_t{64 * 1024}));
      const ssize_t got = ::pread(old, block.data(), want, p);
      if (got < 0) return errorFromErrno(errno);
      if (got == 0) return Error::of(code::AccessDenied);  // it shrank meanwhile
      for (ssize_t put = 0; put < got;) {
        const ssize_t wrote = ::pwrite(out, block.data() + put, static_cast<std::size_t>(got - put),
                                       at + (p - from) + put);
        if (wrote < 0) return errorFromErrno(errno);
        put += wrote;
      }
      p += got;
    }
    p = std::max(p, hole);
  }
  return {};
}

// The pieces one after the other in `out`, its size theirs: a range's holes
// and a hole at the end stay holes.
Result<void> writePieces(int old, int out, std::span<const FilePiece> pieces) {
  off_t at = 0;
  for (const FilePiece& piece : pieces) {
    if (piece.from == piece.to) {
      if (::lseek(out, at, SEEK_SET) < 0) return errorFromErrno(errno);
      const Result<void> written = writeAll(out, bytesOf(piece.text));
      if (!written.ok()) return written;
      at += static_cast<off_t>(piece.text.size());
      continue;
    }
    if (old < 0) return Error::of(code::AccessDenied);  // no file to take it from
    const Result<void> copied = copyRange(old, out, static_cast<off_t>(piece.from),
                                          static_cast<off_t>(piece.to), at);
    if (!copied.ok()) return copied;
    at += static_cast<off_t>(piece.to - piece.from);
  }
  if (::ftruncate(out, at) != 0) return errorFromErrno(errno);
  return {};
}

// The new file made whole and on the disk, with the old one's owner, group
// and mode when there is one, and its pieces.
Result<void> writeNew(int directory, const std::string& name, const std::string& target,
                      const struct stat* old, std::span<const FilePiece> pieces) {
  const int fd = ::openat(directory, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return errorFromErrno(errno);
  const int kept = old == nullptr ? -1
                                  : ::openat(directory, target.c_str(),
                                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  Result<void> done = old != nullptr && kept < 0 ? Result<void>(errorFromErrno(errno))
                                                 : writePieces(kept, fd, pieces);
  if (kept >= 0) ::close(kept);
  if (done.ok() && old != nullptr) {
    const bool sameOwner = old->st_uid == ::geteuid() && old->st_gid == ::getegid();
    if ((!sameOwner && ::fchown(fd, old->st_uid, old->st_gid) != 0) ||
        ::fchmod(fd, old->st_mode & 07777) != 0) {
      done = errorFromErrno(errno);
    }
  }
  if (done.ok() && ::fsync(fd) != 0) done = errorFromErrno(errno);
  if (::close(fd) != 0 && done.ok()) done = errorFromErrno(errno);
  return done;
}

// The lock on the open lock file, once it is known to be a regular file;
// another change's lock waited for, bounded, after telling `waiting`.
Result<void> takeLock(int fd, const std::function<void()>& waiting) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return Error::of(code::AccessDenied);
  const auto deadline = std::chrono::steady_clock::now() + HostAccess::ChangeLockWait;
  bool told = false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errorFromErrno(errno);
    if (std::chrono::steady_clock::now() >= deadline) return Error::of(code::LockViolation);
    if (!told) waiting();
    told = true;
    const struct timespec pause { 0, 100'000'000 };
    ::nanosleep(&pause, nullptr);
  }
  return {};
}

}  // namespace

Result<PosixHostAccess::Placed> PosixHostAccess::place(const std::string& name) {
  Placed placed;
  Result<LocatedEntry> located = names_.locate(name);
  if (!located.ok() && located.error().code != code::FileNotFound) return located.error();
  if (!located.ok()) {
    // A new file goes into the directory the walk opened.
    Result<HostDirectory> parent = names_.locateParent(name, placed.name);
    if (!parent.ok()) return parent.error();
    placed.directory = ::fcntl(parent.value().descriptor.get(), F_DUPFD_CLOEXEC, 0);
    if (placed.directory < 0) return errorFromErrno(errno);
    return placed;
  }
  const HostEntry& entry = located.value().entry;
  if (!entry.link) {
    placed.name = entry.name;
    placed.directory = ::fcntl(located.value().parent.descriptor.get(), F_DUPFD_CLOEXEC, 0);
    if (placed.directory < 0) return errorFromErrno(errno);
    return placed;
  }
  // A link inside the drive is replaced at its target. The target's
  // directory is opened by its path, so it must then hold the very file the
  // walk found there, or a directory swapped on the way could take the
  // replacement anywhere.
  const std::size_t slash = entry.target.rfind('/');
  if (slash == std::string::npos) return Error::of(code::AccessDenied);
  const std::string directory = entry.target.substr(0, slash);
  placed.name = entry.target.substr(slash + 1);
  placed.directory =
      ::open(directory.empty() ? "/" : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (placed.directory < 0) return errorFromErrno(errno);
  struct stat found {};
  if (::fstatat(placed.directory, placed.name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0 ||
      found.st_dev != entry.status.st_dev || found.st_ino != entry.status.st_ino) {
    ::close(placed.directory);
    return Error::of(code::AccessDenied);
  }
  return placed;
}

Result<std::unique_ptr<HeldLock>> PosixHostAccess::lockChanges(
    const std::string& name, const std::function<void()>& waiting) {
  const Result<Placed> placed = place(name);
  if (!placed.ok()) return placed.error();
  const OpenDirectory directory(placed.value().directory);
  // Read only, so that every account that may change the file can take it;
  // never blocking in the open, so that a FIFO or a device planted in its
  // place is refused rather than waited on.
  const int fd = ::openat(directory.fd(), lockName(placed.value().name).c_str(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return errorFromErrno(errno);
  const Result<void> locked = takeLock(fd, waiting);
  if (!locked.ok()) {
    ::close(fd);
    return locked.error();
  }
  return std::unique_ptr<HeldLock>(std::make_unique<ChangeLock>(fd));
}

Result<ReplaceableFile> PosixHostAccess::replaceable(const std::string& name) {
  const Result<Placed> placed = place(name);
  if (!placed.ok()) return placed.error();
  const OpenDirectory directory(placed.value().directory);
  struct stat st {};
  ReplaceableFile file;
  if (::fstatat(directory.fd(), placed.value().name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return file;
    return errorFromErrno(errno);
  }
  file.exists = true;
  file.readOnly = (st.st_mode & S_IWUSR) == 0;
  file.links = st.st_nlink;
  file.ownerKept = ::geteuid() == 0 || (st.st_uid == ::geteuid() && inGroup(st.st_gid));
  return file;
}

Result<void> PosixHostAccess::replaceFile(const std::string& name,
                                          std::span<const FilePiece> pieces) {
  const Result<Placed> placed = place(name);
  if (!placed.ok()) return placed.error();
  const OpenDirectory directory(placed.value().directory);
  const std::string& target = placed.value().name;
  struct stat old {};
  const bool exists = ::fstatat(directory.fd(), target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return errorFromErrno(errno);

  // What a change broken off left behind is no one's.
  const std::string temporary = newName(target);
  if (::unlinkat(directory.fd(), temporary.c_str(), 0) != 0 && errno != ENOENT) {
    return errorFromErrno(errno);
  }
  Result<void> done = writeNew(directory.fd(), temporary, target, exists ? &old : nullptr, pieces);
  if (done.ok() &&
      ::renameat(directory.fd(), temporary.c_str(), directory.fd(), target.c_str()) != 0) {
    done = errorFromErrno(errno);
  }
  if (!done.ok()) {
    ::unlinkat(directory.fd(), temporary.c_str(), 0);
    return done;
  }
  // The rename itself reaches the disk.
  if (::fsync(directory.fd()) != 0) return errorFromErrno(errno);
  return {};
}

}  // namespace tolvarn::dos::posix

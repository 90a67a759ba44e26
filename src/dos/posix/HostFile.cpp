// Opening a file by its host path, for the files a user names.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/posix/Break.h"
#include "dos/posix/ErrorTable.h"
#include "dos/posix/FileSystem.h"

namespace tolvarn::dos::posix {

Result<Handle> PosixFileSystem::openHostFile(const std::string& hostPath, bool regularOnly) {
  int fd;
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK | O_NOFOLLOW : 0);
  // A FIFO waits here for its writer; a break ends the wait.
  while ((fd = ::open(hostPath.c_str(), flags)) < 0 && errno == EINTR && !breakPending()) {
  }
  if (fd < 0) return errorFromErrno(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (regularOnly && !S_ISREG(st.st_mode)) ||
      (regularOnly && ::fcntl(fd, F_SETFL, O_RDONLY) != 0)) {
    ::close(fd);
    return Error::of(code::AccessDenied);
  }
  OpenFile file;
  file.fd = fd;
  file.characterDevice = S_ISCHR(st.st_mode);
  file.regularFile = S_ISREG(st.st_mode);
  file.access = Access::Read;
  file.sharing = Sharing::DenyNone;
  return addHandle(std::move(file));
}

}  // namespace tolvarn::dos::posix

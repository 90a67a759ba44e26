#include "dos/posix/WritableFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "dos/posix/ErrnoTable.h"

namespace tolvarn::dos::posix {

namespace {

bool readOnly(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

}  // namespace

Result<void> checkWritableFile(const std::string& hostPath) {
  struct stat status {};
  if (::stat(hostPath.c_str(), &status) != 0) return errorFromErrno(errno);
  if (!S_ISREG(status.st_mode) || readOnly(status)) return Error::of(code::AccessDenied);
  return {};
}

}  // namespace tolvarn::dos::posix

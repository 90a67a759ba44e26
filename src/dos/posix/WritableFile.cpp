/*
 * Judges a file by the mode bits of a status already taken, without opening it.
 */
#include "dos/posix/WritableFile.h"

namespace tolvarn::dos::posix {

Result<void> checkWritableFile(const struct stat& status) {
  const bool readOnly = (status.st_mode & S_IWUSR) == 0;
  if (!S_ISREG(status.st_mode) || readOnly) return Error::of(code::AccessDenied);
  return {};
}

}  // namespace tolvarn::dos::posix

/*
 * Both functions loop over write, which may take fewer bytes than it is given, and go on from the
 * first byte not yet taken.
 */
#include "dos/posix/WholeWrite.h"

#include <cerrno>

#include <unistd.h>

#include "dos/posix/ErrorTable.h"

namespace tolvarn::dos::posix {

void writeWhole(int descriptor, std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(descriptor, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      // A signal came before any byte was taken, so the same bytes are offered again.
      continue;
    } else {
      return;
    }
  }
}

Result<void> writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
  // Empty input succeeds without a write.
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errorFromErrno(errno);
    if (wrote == 0) return Error::of(code::DiskFull);
    bytes = bytes.subspan(static_cast<std::size_t>(wrote));
  }
  return {};
}

}  // namespace tolvarn::dos::posix

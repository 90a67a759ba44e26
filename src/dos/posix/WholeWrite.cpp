#include "dos/posix/WholeWrite.h"

#include <cerrno>

#include <unistd.h>

namespace tolvarn::dos::posix {

void writeWhole(int descriptor, std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(descriptor, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

}  // namespace tolvarn::dos::posix

/*
 * Reads a whole program into memory and writes it to a new executable file, handing the kernel all
 * remaining bytes in each write call.
 */
#include "InstalledCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace bench {

namespace {

// Takes the reason from errno, so callers must keep the value the failed call set.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

std::string installedCopy(const std::string& path, const std::string& directory) {
  std::ifstream source(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
  if (!source.good() && !source.eof()) throw std::runtime_error("cannot read " + path);

  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is the name.
  const std::string copy = directory + "/" + path.substr(path.rfind('/') + 1);
  // O_EXCL refuses to overwrite an existing file.
  const int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
  if (fd < 0) fail("cannot create", copy);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so ENOSPC is reported for it. The value is saved
      // because close may change errno.
      const int failure = n < 0 ? errno : ENOSPC;
      close(fd);
      errno = failure;
      fail("cannot write", copy);
    }
    written += static_cast<std::size_t>(n);
  }
  // A write error may surface only at close. The descriptor must also be closed before the copy is
  // started, since Linux refuses to execute a file that is open for writing.
  if (close(fd) != 0) fail("cannot write", copy);
  return copy;
}

}  // namespace bench
